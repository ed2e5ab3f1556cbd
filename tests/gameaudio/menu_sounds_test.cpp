// The game's menus with their sounds: every authored button and toggle clicks, and the
// settings window's sliders move the music and the playing effects at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/players.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "support/game_config.h"
#include "support/test_engine.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/info_windows.h"

using Vantrel::Audio::AudioManager;
using Vantrel::Audio::AudioSourceObject;

namespace {

// Objects of the authored scenes and templates that carry `control` without `effect`.
void FindSilent(const zen::Json& node, const std::string& file, std::vector<std::string>& silent) {
  // Follows every object and array of the tree instead of a fixed layout, so controls nested at
  // any depth are found. Plain values end the recursion.
  if (node.is_object()) {
    // A node without a component array is not judged itself, but its children are still visited
    // below.
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array()) {
      std::vector<std::string> types;
      for (const auto& c : *comps)
        if (c.is_object() && c.contains("type") && c["type"].is_string()) types.push_back(c["type"]);
      auto has = [&](const char* t) { return std::find(types.begin(), types.end(), t) != types.end(); };
      std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "?";
      // Control and effect must stand in the same component list; an effect on a parent or child
      // does not count. A node named "Play" in menu.json with only a "Button" component is
      // reported as "menu.json: Play".
      if (has("Button") && !has("Vantrel.Audio.ButtonClickAudioEffect")) silent.push_back(file + ": " + name);
      if (has("Toggle") && !has("Vantrel.Audio.ToggleAudioEffect")) silent.push_back(file + ": " + name);
    }
    for (const auto& [key, value] : node.items()) FindSilent(value, file, silent);
  } else if (node.is_array()) {
    for (const auto& value : node) FindSilent(value, file, silent);
  }
}

TEST(MenuSoundsContentTest, EveryAuthoredButtonAndToggleCarriesItsClick) {
  std::vector<std::string> silent;
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ZENTHOS_ASSETS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    // With exceptions off, a malformed file gives a discarded value, and the assertion below can
    // name its path.
    zen::Json json = zen::Json::parse(in, nullptr, /*allow_exceptions=*/false);
    ASSERT_FALSE(json.is_discarded()) << entry.path();
    FindSilent(json, entry.path().lexically_relative(ZENTHOS_ASSETS_DIR).string(), silent);
    ++files;
  }
  // Without this an almost empty folder would pass, since no files also means no silent controls.
  EXPECT_GT(files, 10u);
  EXPECT_TRUE(silent.empty()) << "without a click sound: " << ::testing::PrintToString(silent);
}

// The game as a player starts it, at the main menu, with the audio manager of its hooks.
class MenuSoundsTest : public ::testing::Test {
 protected:
  MenuSoundsTest()
      : harness({.content = zen::testing::Content::Game, .startupHooks = true, .start = true, .area = "menu-sounds"}),
        engine(harness.engine()) {
    // Runs one frame after the start, before a test body looks for shown buttons.
    Frame();
  }
  void Frame(int n = 1) { harness.Step(n); }
  // Passes over inactive objects of the same name and gives null when no shown button matches, so
  // callers check the result before pressing.
  zen::Button* ShownButton(const std::string& name) const {
    for (auto& go : engine.objects())
      if (go->name() == name && go->activeInHierarchy())
        if (auto* b = go->GetComponent<zen::Button>()) return b;
    return nullptr;
  }
  template <class W>
  static W* Window() {
    // Picks the first window of the wanted type, shown or hidden. The caller has to check
    // separately that it is active.
    for (auto* w : Vantrel::UI::Windows::Base::WindowsManager::Container().Windows())
      if (auto* found = dynamic_cast<W*>(w)) return found;
    return nullptr;
  }
  // Takes only sources that are playing right now, so a click drops out of the list when it ends.
  std::vector<zen::AudioSource*> Effects() const {
    std::vector<zen::AudioSource*> out;
    for (auto& go : engine.objects())
      if (auto* s = go->GetComponent<AudioSourceObject>(); s && s->source() && s->source()->isPlaying())
        out.push_back(s->source());
    return out;
  }

  // Must stay declared before the engine reference, because members are initialised in declaration
  // order and the reference is bound to what this one provides.
  zen::testing::TestEngine harness;
  zen::Engine& engine;
};

TEST_F(MenuSoundsTest, TheSettingsButtonClicksAndTheSlidersMoveTheSound) {
  ASSERT_NE(ShownButton("Play"), nullptr) << "the splash window";
  ShownButton("Play")->Press();  // on to the level list
  Frame(60);                     // the splash's click has ended
  // With silence confirmed here, the single effect found later must come from the settings button.
  ASSERT_TRUE(Effects().empty());
  zen::Button* settings = ShownButton("Settings");
  ASSERT_NE(settings, nullptr);
  settings->Press();
  Frame();
  ASSERT_EQ(Effects().size(), 1u);
  // The pointer is used to the end of the test, and no frame is run in between that could end the
  // click and remove its object.
  zen::AudioSource* click = Effects()[0];
  EXPECT_EQ(click->clip->name(), "click");

  auto* window = Window<Vantrel::UI::Windows::SettingsWindow>();
  ASSERT_TRUE(window && window->gameObject().activeInHierarchy());
  // The volumes are compared without stepping a frame, which is what shows that the sliders act at
  // once.
  window->_musicVolume->SetValue(0.5f);
  window->_audioVolume->SetValue(0.25f);
  zen::AudioSource* music = AudioManager::Instance()->musicPlayer()->source();
  // Music plays at a tenth of the slider, so 0.5 gives 0.05. The click takes its slider value of
  // 0.25 unchanged.
  EXPECT_FLOAT_EQ(music->volume, 0.05f);
  EXPECT_FLOAT_EQ(click->volume, 0.25f);
}

}  // namespace
