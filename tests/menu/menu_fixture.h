// The main menu over the game's own content with a planet registry of ten levels (three
// planets repeated), headless or drawn by the GPU through SDL's offscreen driver. A test
// may write "save.json" before the menu starts.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/window.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "support/test_engine.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/menu_windows.h"

namespace zen::testing {

// This folder's content (the planet registry) over the game's, no sound.
inline TestEngineOptions MenuOptions(bool gpu, int width = 1920, int height = 1080) {
  return {.content = Content::Game,
          .rootsBefore = {ZENTHOS_TEST_DATA},
          .without = {"audio"},
          .gpu = gpu,
          .width = width,
          .height = height,
          .startupHooks = true,
          .area = "menu"};
}

class MenuTest : public ::testing::Test {
 protected:
  // Starts the game at the menu on a fresh data folder, after writing `saveJson` as the
  // progress file when given.
  void StartMenu(const std::string& saveJson = "", bool gpu = false, int width = 1920, int height = 1080) {
    harness_.reset();
    TestEngineOptions options = MenuOptions(gpu, width, height);
    if (!saveJson.empty())
      options.prepare = [saveJson](const std::filesystem::path& dir) { std::ofstream(dir / "save.json") << saveJson; };
    options.start = true;
    harness_ = std::make_unique<TestEngine>(std::move(options));
    Frame();
  }
  void Frame(int n = 1, float dt = kFrameSeconds) { harness_->Step(n, dt); }
  Engine& engine() { return harness_->engine(); }
  const std::filesystem::path& dataDir() const { return harness_->dataDir(); }

  static Vantrel::UI::Windows::Base::WindowsController& Controller() {
    return *Vantrel::UI::Windows::Base::WindowsManager::Instance()->controller();
  }
  static Vantrel::UI::Windows::Base::IWindow* Current() { return Controller().Current(); }
  template <class W>
  static W* Window() {
    for (auto* w : Vantrel::UI::Windows::Base::WindowsManager::Container().Windows())
      if (auto* found = dynamic_cast<W*>(w)) return found;
    return nullptr;
  }
  static bool Shown(Vantrel::UI::Windows::Base::WindowBase* w) { return w && w->gameObject().activeInHierarchy(); }
  // The level list, opened past the splash.
  Vantrel::UI::Windows::LevelListWindow* OpenList() {
    if (dynamic_cast<Vantrel::UI::Windows::SplashScreenWindow*>(Current()))
      Window<Vantrel::UI::Windows::SplashScreenWindow>()->PlayButtonBehaviour();
    Frame();
    return Window<Vantrel::UI::Windows::LevelListWindow>();
  }
  std::string ReadData(const char* file) const {
    std::ifstream in(dataDir() / file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::unique_ptr<TestEngine> harness_;
};

}  // namespace zen::testing
