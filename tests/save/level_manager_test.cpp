// Starting, finishing, restarting and pausing levels, and what a finish books into the
// save file.
#include "save/level_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "save/save_file.h"
#include "save_fixture.h"
#include "support/registration.h"

using Vantrel::Save::LevelData;
using Vantrel::Save::RuntimeLevel;
using Vantrel::Save::RuntimeLevelManager;
using Vantrel::Save::SaveFile;
using Stars = LevelData::StarsCount;
using save_test::ReadText;
using save_test::WriteText;

// Records the current level's index when a scene object carrying it is created.
class LevelProbe : public zen::Behaviour {
  ZEN_OBJECT(LevelProbe, zen::Behaviour)
 public:
  // Static because the scene creates the probes, so a test has no handle on them. It outlives a
  // scene reload and has to be cleared before the scene is started.
  static inline std::vector<int> seen;
  // With no running level it records -1, so an object created before a level starts can be told
  // from one created after.
  void OnCreate() override {
    auto& level = RuntimeLevelManager::Instance().Current();
    seen.push_back(level ? level->Index() : -1);
  }
};
ZEN_REGISTER(LevelProbe, "LevelProbe") {}
ZEN_TEST_TYPES(LevelProbe);  // the test scenes carry it

namespace {

class LevelManagerTest : public save_test::DataDirTest {
 protected:
  // The manager is one shared instance, so this handler, which holds `this`, has to be removed
  // again in the destructor. Results are copied because the level is gone after the finish.
  LevelManagerTest() {
    manager.OnLevelFinish.Subscribe([this](const LevelData& d) { finished.push_back(d); });
  }
  // The handlers go first: some of them refer to locals of a test body that no longer exist here,
  // and the finish below would call them. Finishing as lost books nothing, and unpausing leaves
  // the flag down for the next test.
  ~LevelManagerTest() override {
    manager.OnLevelFinish.Clear();
    manager.OnNewLevelStart.Clear();
    manager.FinishCurrentLevel(false);
    manager.SetIsPaused(false);
  }
  // With no text the folder is left as it is, which in a fresh one means no save file. The
  // returned object is the one a finish books into, so a test can read credits and results from it
  // afterwards.
  SaveFile& LoadSave(const std::string& text = "") {
    if (!text.empty()) WriteText(file("save.json"), text);
    SaveFile::LoadSaveFile();
    return *SaveFile::Data();
  }
  // A started level with room on both sides of its fuel.
  RuntimeLevel& Start(int index) {
    manager.StartNewLevel(index);
    // The limit has to be set before the fuel. Fuel at or above the limit signals a win, so 500
    // against a limit of 500 or less would finish the level before the test has begun.
    manager.Current()->SetMaxFuelCount(1000);
    manager.Current()->SetFuel(500);
    return *manager.Current();
  }

  RuntimeLevelManager& manager = RuntimeLevelManager::Instance();
  std::vector<LevelData> finished;
};

}  // namespace

// This holds in any order of tests because the fixture's destructor ends the running level and
// unpauses.
TEST_F(LevelManagerTest, InstanceIsOneObjectThatStartsIdle) {
  EXPECT_EQ(&RuntimeLevelManager::Instance(), &manager);
  EXPECT_EQ(manager.Current(), nullptr);
  EXPECT_FALSE(manager.IsPaused());
}

TEST_F(LevelManagerTest, PausingDrivesTheGlobalTimeScale) {
  manager.SetIsPaused(true);
  EXPECT_EQ(zen::Time::timeScale(), 0.0f);
  // 0.5 is a marker that neither pausing (0) nor unpausing (1) would set, so it shows whether the
  // setter touched the scale.
  zen::Time::SetTimeScale(0.5f);
  manager.SetIsPaused(true);  // unchanged flag: the time scale is left alone
  EXPECT_EQ(zen::Time::timeScale(), 0.5f);
  manager.SetIsPaused(false);
  EXPECT_EQ(zen::Time::timeScale(), 1.0f);
  zen::Time::SetTimeScale(0.5f);
  manager.SetIsPaused(false);
  EXPECT_EQ(zen::Time::timeScale(), 0.5f);
  // Put back by hand: the flag is already false, so the destructor's SetIsPaused(false) would
  // leave 0.5 in place for later tests.
  zen::Time::SetTimeScale(1.0f);
}

TEST_F(LevelManagerTest, StartingOrFinishingALevelUnpauses) {
  LoadSave();
  for (bool finish : {false, true}) {
    SCOPED_TRACE(finish ? "finish" : "start");
    // A finish needs a running level, while a start is tried from the paused state with none
    // running.
    if (finish) manager.StartNewLevel(0);
    manager.SetIsPaused(true);
    if (finish)
      manager.FinishCurrentLevel(false);
    else
      manager.StartNewLevel(0);
    EXPECT_FALSE(manager.IsPaused());
    EXPECT_EQ(zen::Time::timeScale(), 1.0f);
  }
}

TEST_F(LevelManagerTest, StartingALevelReplacesTheRunningOneWithoutFinishingIt) {
  LoadSave();
  std::vector<int> started;
  manager.OnNewLevelStart.Subscribe([&](RuntimeLevel& l) { started.push_back(l.Index()); });
  RuntimeLevel& first = Start(3);
  // Gives the first level a score of 100, so it is replaced while it has something to lose.
  first.SpherePicked(true);
  Start(4);
  EXPECT_EQ(started, (std::vector<int>{3, 4}));
  EXPECT_EQ(manager.Current()->Index(), 4);
  EXPECT_TRUE(finished.empty());
}

TEST_F(LevelManagerTest, OnlyWonLevelsBookCreditsAndResults) {
  struct Case {
    const char* name;
    std::string file;
    const char* picks;
    bool won;
    int credits;
    std::vector<int> stored;
    bool writes;
  };
  const std::string stored0 = R"({"credits":1000,"levelData":{"0":{"index":0,"stars":3,"isSucceeded":true}}})";
  // Three right picks score 100 + 120 + 140 = 360, hence 1360 credits. Five score 700, and
  // 2147483000 + 700 would pass INT_MAX (2147483647) by 53, so the credits stop there. With score
  // 0 and three stars already stored, neither credits nor result change, and no file is written.
  const std::vector<Case> cases = {
      {"won with score 360", R"({"credits":1000})", "RRR", true, 1360, {0}, true},
      {"won with score 0, new result", R"({"credits":1000})", "", true, 1000, {0}, true},
      {"won with score 0, result not new", stored0, "", true, 1000, {0}, false},
      {"lost", R"({"credits":1000})", "RRR", false, 1000, {}, false},
      {"credits saturate instead of wrapping", R"({"credits":2147483000})", "RRRRR", true, INT_MAX, {0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    finished.clear();
    SaveFile& save = LoadSave(c.file);
    RuntimeLevel& level = Start(0);
    for (const char* p = c.picks; *p; ++p) level.SpherePicked(*p == 'R');
    // Read before the finish, because the manager drops the level there and the reference must not
    // be used afterwards.
    const int score = level.Score();
    // LoadSave has just written this file. With it gone, a file found after the finish can only
    // come from the finish.
    std::filesystem::remove(file("save.json"));
    manager.FinishCurrentLevel(c.won);
    EXPECT_EQ(manager.Current(), nullptr);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].isSucceeded, c.won);
    EXPECT_EQ(finished[0].score, score);
    EXPECT_EQ(save.Credits(), c.credits);
    std::vector<int> keys;
    for (const auto& [key, r] : save.LevelData()) keys.push_back(key);
    EXPECT_EQ(keys, c.stored);
    EXPECT_EQ(std::filesystem::exists(file("save.json")), c.writes);
  }
}

TEST_F(LevelManagerTest, RunningOutOfFuelFinishesOnceThoughAskedTwice) {
  LoadSave();
  RuntimeLevel& level = Start(1);
  // Subscribed after the manager, as the gameplay manager is: a loss asks for a lost finish.
  std::vector<bool> currentSeen;
  // The manager's own handler was subscribed when the level started and runs first. By the time
  // this one asks for a finish there is no current level, so the request has no effect and the
  // loss is reported once.
  level.OnFuelOffLimit.Subscribe([&](bool win) {
    currentSeen.push_back(manager.Current() != nullptr);
    if (!win) manager.FinishCurrentLevel(false);
  });
  // Without this second owner the level would be destroyed when the manager drops it, and the next
  // SetFuel would use a dead object.
  std::shared_ptr<RuntimeLevel> held = manager.Current();
  held->SetFuel(-1);
  held->SetFuel(-2);  // a dropped level still signals; there is nothing left to finish
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_FALSE(finished[0].isSucceeded);
  EXPECT_EQ(finished[0].index, 1);
  EXPECT_EQ(currentSeen, (std::vector<bool>{false, false}));  // the manager finished first
  EXPECT_EQ(SaveFile::Data()->Credits(), 0);
}

TEST_F(LevelManagerTest, APickThatWinsFinishesBeforeThePickupIsReported) {
  LoadSave();
  manager.StartNewLevel(2);
  manager.Current()->SetMaxFuelCount(250);
  // A right pick adds 10 fuel: 245 + 10 = 255 passes the limit of 250, so this single pick wins
  // the level.
  manager.Current()->SetFuel(245);
  std::vector<std::string> events;
  manager.OnLevelFinish.Subscribe([&](const LevelData& d) { events.push_back("finish " + std::to_string(d.score)); });
  manager.Current()->OnFuelOffLimit.Subscribe([&](bool) { events.push_back("limit"); });
  manager.Current()->OnPickUp.Subscribe([&](bool) { events.push_back("pickup"); });
  // Nothing but the manager holds the level; the pickup runs on after the finish drops it.
  manager.Current()->SpherePicked(true);
  // The finish already carries the 100 points of the winning pick, and the same 100 are booked as
  // credits below.
  EXPECT_EQ(events, (std::vector<std::string>{"finish 100", "limit", "pickup"}));
  EXPECT_EQ(manager.Current(), nullptr);
  EXPECT_EQ(SaveFile::Data()->Credits(), 100);
  ASSERT_NE(SaveFile::Data()->LevelData().Find(2), nullptr);
  EXPECT_EQ(SaveFile::Data()->LevelData().Find(2)->stars, Stars::Three);
}

TEST_F(LevelManagerTest, RestartReloadsTheActiveSceneAndStartsTheLastSelectedLevel) {
  // Two scenes show that the active scene is reloaded and not a fixed one.
  for (const char* scene : {"_Gameplay", "_MainMenu"}) {
    SCOPED_TRACE(scene);
    zen::testing::TestEngine sceneHarness(save_test::TestOptions());
    zen::Engine& sceneEngine = sceneHarness.engine();
    // Each pass has its own engine, whose data folder is removed at the end, so the save is loaded
    // anew before the scene starts.
    SaveFile::LoadSaveFile();
    // Differs from the running level 5 below, so the index after the restart tells which of the
    // two was taken.
    SaveFile::Data()->SetLastSelectedLevel(2);
    LevelProbe::seen.clear();
    sceneEngine.Start(scene);
    const int buildIndex = zen::SceneManager::GetActiveScene().buildIndex();
    // The reference turns false once its object is destroyed, which shows when the old scene goes.
    zen::Ref<zen::SceneObject> oldRoot = zen::SceneManager::GetActiveScene().GetRootGameObjects().at(0);

    RuntimeLevel& running = Start(5);
    running.SpherePicked(true);
    manager.SetIsPaused(true);
    manager.Restart();
    EXPECT_EQ(manager.Current()->Index(), 2);
    EXPECT_EQ(manager.Current()->Fuel(), 0.0f);
    EXPECT_EQ(manager.Current()->Score(), 0);
    EXPECT_FALSE(manager.IsPaused());
    EXPECT_TRUE(oldRoot);  // the reload happens on the next frame
    sceneEngine.Frame(1.0f / 60);
    EXPECT_FALSE(oldRoot);
    EXPECT_EQ(zen::SceneManager::GetActiveScene().buildIndex(), buildIndex);
    EXPECT_EQ(zen::SceneManager::GetActiveScene().name(), scene);
    // The reloaded scene's objects were created with the new level already current.
    EXPECT_EQ(LevelProbe::seen, (std::vector<int>{-1, 2}));
    EXPECT_TRUE(finished.empty());
    // Ends level 2 as lost, so the next pass begins with no current level. The list is cleared
    // because this finish is recorded in it.
    manager.FinishCurrentLevel(false);
    finished.clear();
    std::filesystem::remove_all(sceneEngine.config().dataDir);
  }
}
