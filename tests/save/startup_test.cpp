// The files are read by start-up hooks before the first scene loads, and a run that changes
// nothing leaves them exactly as they were.
#include "engine/core/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "save/save_file.h"
#include "save/settings.h"
#include "save_fixture.h"

using save_test::ReadText;
using save_test::WriteText;
using Vantrel::Save::SaveFile;
using Vantrel::Save::Settings;

TEST(StartupTest, SaveFileThenSettingsLoadBeforeTheFirstScene) {
  std::vector<std::pair<std::string, int>> hooks;
  for (const auto* hook : zen::StartupHooks::Of(zen::StartupPhase::BeforeSceneLoad))
    if (hook->name == "SaveFile.LoadSaveFile" || hook->name == "Settings.Load")
      hooks.emplace_back(hook->name, hook->order);
  EXPECT_EQ(hooks, (std::vector<std::pair<std::string, int>>{{"SaveFile.LoadSaveFile", 30}, {"Settings.Load", 40}}));
}

TEST(StartupTest, AStartAndQuitWithoutChangesLeavesBothFilesUntouched) {
  // Valid files, but not in the form the game writes, so any rewrite would show.
  const std::string save =
      "{ \"LastSelectedLevel\": 1, \"credits\": 340,\n  \"levelData\": {\"0\": {\"stars\": 2, \"index\": 0, "
      "\"isSucceeded\": true}}, \"lastLevel\": 1 }\n";
  const std::string settings = "{\"MusicVolume\": 0.50, \"EffectsVolume\": 0.25}\n";
  // The folder outlives the engine, to be looked at after the run.
  const std::filesystem::path dataDir = zen::testing::ScratchDataDir("save-test");
  std::filesystem::create_directories(dataDir);
  WriteText(dataDir / "save.json", save);
  WriteText(dataDir / "settings.json", settings);
  const auto saveTime = std::filesystem::last_write_time(dataDir / "save.json");
  {
    zen::testing::TestEngine harness({.startupHooks = true, .dataDir = dataDir});
    zen::Engine& engine = harness.engine();
    engine.Start("_MainMenu");
    ASSERT_NE(SaveFile::Data(), nullptr);
    EXPECT_EQ(SaveFile::Data()->Credits(), 340);
    EXPECT_EQ(SaveFile::Data()->LastSelectedLevel(), 1);
    ASSERT_NE(Settings::Instance(), nullptr);
    EXPECT_EQ(Settings::Instance()->MusicVolume(), 0.5f);
    EXPECT_EQ(Settings::Instance()->EffectsVolume(), 0.25f);
    engine.RunFixed(30);
  }
  EXPECT_EQ(ReadText(dataDir / "save.json"), save);
  EXPECT_EQ(ReadText(dataDir / "settings.json"), settings);
  EXPECT_EQ(std::filesystem::last_write_time(dataDir / "save.json"), saveTime);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("save") || name.starts_with("settings")) names.push_back(name);  // no copies, no leftovers
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"save.json", "settings.json"}));
  std::filesystem::remove_all(dataDir);
}
