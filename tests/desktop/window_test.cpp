// The window (SDL's offscreen driver): the fullscreen choice is kept across runs in the
// preference store, and minimising, hiding or leaving the window pause the game.
#include "engine/platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/application.h"
#include "engine/platform/screen.h"
#include "support/run_program.h"
#include "support/scratch_dir.h"
#include "support/test_engine.h"

namespace zen::testing {
namespace {

class WindowEventsDesktop : public ::testing::Test {
 protected:
  WindowEventsDesktop() { std::filesystem::create_directories(dir); }
  ~WindowEventsDesktop() override { std::filesystem::remove_all(dir); }
  // One run of the game on this test's data folder.
  TestEngine Open() {
    return TestEngine(
        {.content = Content::None, .without = {"audio"}, .gpu = true, .width = 320, .height = 180, .dataDir = dir});
  }
  std::filesystem::path dir = ScratchDataDir("window");
};

TEST_F(WindowEventsDesktop, TheFullscreenChoiceIsRememberedForTheNextRun) {
  {
    auto engine = Open();
    EXPECT_FALSE(Screen::fullScreen()) << "windowed by default";
    Screen::SetFullScreen(true);
    EXPECT_TRUE(Screen::fullScreen());
  }
  EXPECT_NE(ReadText(dir / "prefs.json").find(R"("Fullscreen":1)"), std::string::npos);
  {
    auto engine = Open();
    auto* window = engine->Get<WindowSystem>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(window->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) << "starts as it was left";
    EXPECT_TRUE(Screen::fullScreen());
    Screen::SetFullScreen(false);
  }
  auto engine = Open();
  EXPECT_FALSE(Screen::fullScreen());
}

TEST_F(WindowEventsDesktop, MinimisingHidingOrLeavingTheWindowPausesAndComingBackResumes) {
  auto engine = Open();
  std::vector<bool> pauses;
  Application::pauseChanged().Subscribe([&](bool p) { pauses.push_back(p); });
  auto send = [&](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
    engine->Frame(1.0f / 60.0f);
  };
  for (Uint8 away : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_FOCUS_LOST}) {
    SCOPED_TRACE(static_cast<int>(away));
    send(away);
    EXPECT_TRUE(Application::isPaused());
    send(away == SDL_WINDOWEVENT_FOCUS_LOST ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(Application::isPaused());
  }
  EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false, true, false}));
}

// Without a display SDL would open its offscreen driver instead, and the game would play
// where nobody sees it; the window refuses to open unless that driver was asked for.
TEST(WindowWithoutDisplay, RefusesToFallBackToTheOffscreenDriver) {
  struct Unset {
    std::string name, value;
    bool had;
    explicit Unset(const char* n) : name(n), had(std::getenv(n) != nullptr) {
      if (had) value = std::getenv(n);
      ::unsetenv(n);
    }
    ~Unset() {
      if (had) ::setenv(name.c_str(), value.c_str(), 1);
    }
  };
  Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
  TestEngine engine({.content = Content::None, .without = {"audio"}});
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  EngineConfig config = engine->config();
  try {
    WindowSystem window(*engine, config);
    ADD_FAILURE() << "a window opened on SDL's " << SDL_GetCurrentVideoDriver() << " driver";
  } catch (const NoDisplayError& e) {
    EXPECT_NE(std::string(e.what()).find("no display"), std::string::npos) << e.what();
  }
  UseOffscreenVideo();
  WindowSystem asked(*engine, config);
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen") << "a run that asks for it still gets it";
}

}  // namespace
}  // namespace zen::testing
