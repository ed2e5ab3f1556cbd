// Key bindings kept in prefs.json: they round-trip through the file, drive the actions,
// reach the controls text, and a broken entry falls back to its defaults with one line.
#include "engine/input/bindings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/actions.h"
#include "engine/input/input_state.h"
#include "support/scratch_dir.h"
#include "support/test_engine.h"
#include "ui/controls_text.h"

namespace zen::testing {
namespace {

// Each test owns a scratch data folder that outlives the engines made in it, so a second engine on
// the same folder stands for the next start of the game.
class BindingsTest : public ::testing::Test {
 protected:
  BindingsTest() { std::filesystem::create_directories(dir); }
  ~BindingsTest() override {
    // The sink in the broken-entry test captures a local vector by reference. A failed ASSERT
    // leaves that test before its own reset, so the sink is cleared here as well.
    SetLogSink({});
    std::filesystem::remove_all(dir);
  }
  // One run of the game on this test's data folder.
  TestEngine MakeEngine() {
    return TestEngine({.content = Content::None, .without = {"render", "audio"}, .dataDir = dir});
  }
  void WritePrefs(const std::string& json) { std::ofstream(dir / "prefs.json") << json; }
  std::string ReadPrefs() {
    std::ifstream in(dir / "prefs.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::filesystem::path dir = ScratchDataDir("bindings");
};

TEST_F(BindingsTest, ChosenKeysRoundTripThroughThePreferenceFileAndDriveTheActions) {
  {
    // The inner block destroys the first engine before the file is read and the second engine is
    // made.
    auto engine = MakeEngine();
    KeyBindings b = KeyBindings::Current();
    EXPECT_EQ(b.Of(InputAction::Left), (std::vector<std::string>{"left", "a"})) << "defaults without a file";
    b.keys[static_cast<size_t>(InputAction::Left)] = {"j"};
    b.keys[static_cast<size_t>(InputAction::Right)] = {"l", "keypad 6"};
    KeyBindings::Set(b);
  }
  // Several keys of one action are stored as one string joined with a comma and a space.
  EXPECT_NE(ReadPrefs().find(R"("Keys.Right":"l, keypad 6")"), std::string::npos) << ReadPrefs();
  auto engine = MakeEngine();
  EXPECT_EQ(KeyBindings::Current().Of(InputAction::Right), (std::vector<std::string>{"l", "keypad 6"}));
  EXPECT_EQ(KeyBindings::Current().Of(InputAction::Up), KeyBindings::Defaults().Of(InputAction::Up));
  // Presses a key for one frame and samples the direction before releasing it. The second frame
  // lets the release take effect, so that the next call starts with nothing held.
  auto hold = [&](const char* key) {
    RawInputEvent e{RawInputEvent::Type::KeyDown};
    e.key = key;
    InputState::Of(*engine).Push(e);
    engine->Frame(1.0f / 60.0f);
    int h = Actions::Horizontal();
    e.type = RawInputEvent::Type::KeyUp;
    InputState::Of(*engine).Push(e);
    engine->Frame(1.0f / 60.0f);
    return h;
  };
  EXPECT_EQ(hold("j"), -1);
  EXPECT_EQ(hold("keypad 6"), 1);
  EXPECT_EQ(hold("left"), 0) << "the old key no longer steers";
  std::string text = Vantrel::UI::ControlsText();
  EXPECT_NE(text.find("Steer: hold left or right of the ship, or J / L, Keypad 6"), std::string::npos) << text;
  EXPECT_NE(text.find("Pause and back: Escape"), std::string::npos) << text;
}

TEST_F(BindingsTest, ABrokenEntryFallsBackToItsDefaultsWithOneLogLine) {
  struct Case {
    const char* entry;
    const char* why;
  };
  // The third entry splits into blanks only and counts as having no key. In the fourth, one
  // unknown name rejects the whole entry, including the valid "j" beside it.
  const std::vector<Case> cases = {
      {R"("Keys.Left": 5)", "not a text of key names"},
      {R"("Keys.Left": "")", "no key"},
      {R"("Keys.Left": " , ")", "no key"},
      {R"("Keys.Left": "j, warp drive")", "unknown key 'warp drive'"},
      {R"("Keys.Left": ["j"])", "not a text of key names"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The neighbouring entry is written as a capital "L" and expected back as "l", so names are
    // also matched without regard to case.
    WritePrefs(std::string("{") + c.entry + R"(, "Keys.Right": "L"})");
    std::vector<std::string> lines;
    // Installed before the engine is made so that lines logged during its start are caught. Info
    // lines are dropped, since only the complaint is counted.
    SetLogSink([&](LogLevel level, std::string_view, std::string_view message) {
      if (level != LogLevel::Info) lines.emplace_back(message);
    });
    auto engine = MakeEngine();
    const KeyBindings& b = KeyBindings::Current();
    EXPECT_EQ(b.Of(InputAction::Left), KeyBindings::Defaults().Of(InputAction::Left));
    EXPECT_EQ(b.Of(InputAction::Right), std::vector<std::string>{"l"}) << "a good entry beside it is kept";
    // Must be an ASSERT, because the checks below index lines[0].
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Keys.Left"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(c.why), std::string::npos) << lines[0];
    // Cleared on each pass, before the vector the sink refers to goes out of scope.
    SetLogSink({});
  }
}

}  // namespace
}  // namespace zen::testing
