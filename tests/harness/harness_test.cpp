// The test engine builder itself: subsystems chosen by name, the data folder prepared and
// cleared, and the game's class-wide state put back after a game that changed all of it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ads/ads_service.h"
#include "audio/audio_manager.h"
#include "engine/core/prefs.h"
#include "engine/physics/world.h"
#include "gameplay/enemy.h"
#include "gameplay/manager.h"
#include "gameplay/maze.h"
#include "gameplay/meteors.h"
#include "gameplay/ship.h"
#include "save/level_manager.h"
#include "save/save_file.h"
#include "save/settings.h"
#include "support/test_engine.h"
#include "toolbox/extensions.h"
#include "toolbox/random.h"
#include "toolbox/registry.h"
#include "ui/windows/menu_windows.h"

namespace zen::testing {
namespace {

using Vantrel::Save::RuntimeLevelManager;

// Checks the engine builder that the other tests rely on: which subsystems it runs, what it does
// with its data folder, and what it restores when it ends. Most checks hang on scope: an engine
// lives inside a block, and what must be gone or kept is looked at after the closing brace. The
// reset test is a table of states, each with a way to change it and a way to ask whether it is as
// at process start. The table is run once while the engine lives and once after it has ended.
TEST(TestEngineSubsystems, AreChosenByName) {
  {
    // A name given in both lists is left out: the exclusion wins.
    TestEngine physics({.subsystems = {"physics", "tween"}, .without = {"tween"}});
    EXPECT_EQ(physics->subsystemNames(), std::vector<std::string>{"physics"});
    EXPECT_NE(physics->Get<PhysicsWorld>(), nullptr);
  }
  {
    TestEngine sound({.without = {"input"}, .sound = true});
    // The whole vector is compared, so the order of the subsystems counts as well as their names.
    // Leaving out input does not take the other input subsystems with it.
    EXPECT_EQ(sound->subsystemNames(),
              (std::vector<std::string>{"input.gamepad", "physics", "input.actions", "tween", "ui", "ui.navigation",
                                        "input.pointer_objects", "audio"}))
        << "sound alone opens no window and draws nothing";
  }
  // The subsystem is called audio; an unknown name must throw rather than be passed over, or a
  // misspelt test would run without what it asked for.
  EXPECT_THROW(TestEngine({.subsystems = {"sound"}}), std::invalid_argument);
}

TEST(TestEngineDataFolder, IsPreparedBeforeTheEngineAndRemovedAfterItUnlessGiven) {
  std::filesystem::path scratch;
  {
    // The file has to exist before the engine is built, since the preference is read back without
    // being set in this test.
    TestEngine e({.prepare = [](const std::filesystem::path& dir) {
      std::ofstream(dir / "prefs.json") << R"({"name":"pilot"})";
    }});
    // The path is copied out because the engine object is gone by the time the folder's removal is
    // checked.
    scratch = e.dataDir();
    EXPECT_EQ(Prefs::GetString("name"), "pilot") << "the engine read what was prepared";
  }
  EXPECT_FALSE(std::filesystem::exists(scratch));

  const std::filesystem::path given = ScratchDataDir("harness-given");
  // This folder belongs to the test, not to the engine: the test creates it, expects it to survive
  // the engine, and removes it at the end.
  std::filesystem::create_directories(given);
  {
    TestEngine e({.dataDir = given});
    Prefs::SetString("name", "again");
    // The value was set in the first run, so finding it after the restart shows that it reached
    // the folder and was read again.
    e.Restart();
    EXPECT_EQ(Prefs::GetString("name"), "again") << "a restart runs on the same folder";
  }
  EXPECT_TRUE(std::filesystem::exists(given / "prefs.json"));
  std::filesystem::remove_all(given);
}

// One piece of class-wide state: how a game leaves it changed, and whether it is as at
// process start.
struct State {
  // Names the state in the failure message, which is the one way to tell the rows of the loop
  // apart.
  const char* what;
  std::function<void()> change;  // beyond what the start-up hooks and the menu did
  // Where a row covers several fields, all of them must be back before it counts as fresh.
  std::function<bool()> fresh;
};

TEST(TestEngineReset, PutsBackEveryClassWideStateAGameChanged) {
  using namespace Vantrel;
  // The level manager outlives the engine, so the reference the lambdas capture is still valid
  // when the table is asked again after the engine has ended.
  auto& levels = RuntimeLevelManager::Instance();
  // A year ahead is far beyond the hour of tolerance in the clock's check, so a clock that was
  // left in place cannot pass for the real one.
  const auto farAhead = std::chrono::system_clock::now() + std::chrono::hours(24 * 365);
  // Rows with an empty change rely on the start-up hooks and the first frames having changed the
  // state already; the check inside the engine's scope confirms it.
  const std::vector<State> states = {
      {"save file", [] {}, [] { return Save::SaveFile::Data() == nullptr; }},
      {"settings", [] {}, [] { return Save::Settings::Instance() == nullptr; }},
      {"audio configuration", [] {}, [] { return Audio::AudioManager::configuration() == nullptr; }},
      {"registry assets", [] {}, [] { return PlanetsDB::Instance() == nullptr && PlanetsDB::LevelsCount == 0; }},
      {"seeded table", [] {},
       [] { return RandomExtensions::State() == -1 && RandomExtensions::RoomRandom01(0, 1) == 0; }},
      {"splash shown", [] {}, [] { return !UI::Windows::SplashScreenWindow::IsSplashScreenLoaded(); }},
      {"number format", [] {}, [] { return RuntimeExtensionsTools::nfi.NumberGroupSeparator == ","; }},
      {"level manager",
       [&] {
         levels.StartNewLevel(0);
         levels.SetIsPaused(true);
         levels.OnLevelFinish.Subscribe([](const Save::LevelData&) {});
       },
       [&] {
         return !levels.Current() && !levels.IsPaused() && !levels.OnLevelFinish.HasSubscribers() &&
                !levels.OnNewLevelStart.HasSubscribers();
       }},
      {"ads clock and last advertisement", [&] { Ads::AdsService::SetClock([farAhead] { return farAhead; }); },
       [] { return Ads::AdsService::Now() < std::chrono::system_clock::now() + std::chrono::hours(1); }},
      {"names kept across loads", [] { DoNotDestroyOnLoad_perName::list.push_back("Keeper"); },
       [] { return DoNotDestroyOnLoad_perName::list.empty(); }},
      {"ship",
       [] {
         // Each value differs from the one the check below expects, so a field that was not put
         // back is noticed.
         VT_CharacterController::deadshippo = true;
         VT_CharacterController::setaactive = 0;
         VT_CharacterController::blockButton = true;
         VT_CharacterController::OnSpherePickup.Subscribe([](bool) {});
       },
       [] {
         return !VT_CharacterController::deadshippo && VT_CharacterController::setaactive == 1 &&
                !VT_CharacterController::blockButton && !VT_CharacterController::OnSpherePickup.HasSubscribers();
       }},
      {"hazards",
       [] {
         GameplayManager::meteorNumberHere = 4;
         GameplayManager::periodspawntime = 2;
         Meteor::timerMeteors = 3;
         Labirynth_generator2::testRun = true;
         Labirynth_generation::generiruem = false;
         TrackerScript::aktivaciyaPricela = true;
       },
       [] {
         return GameplayManager::meteorNumberHere == 0 && GameplayManager::periodspawntime == 0 &&
                Meteor::timerMeteors == 10 && !Labirynth_generator2::testRun && Labirynth_generation::generiruem &&
                !TrackerScript::aktivaciyaPricela;
       }},
  };
  {
    TestEngine game({.content = Content::Game, .startupHooks = true, .start = true, .area = "harness"});
    game.Step(2);
    for (const State& s : states) {
      s.change();
      // Without this check a state that the game never touched would look restored afterwards and
      // prove nothing.
      EXPECT_FALSE(s.fresh()) << s.what << " was not changed by the game, so this test shows nothing";
    }
  }
  // The engine was destroyed at the end of the block above, so this sees what its teardown left
  // behind.
  for (const State& s : states) EXPECT_TRUE(s.fresh()) << s.what << " outlived the engine";
}

TEST(TestEngineReset, ASecondEngineOfOneTestLeavesTheFirstOnesGameAlone) {
  TestEngine game({.content = Content::Game, .startupHooks = true, .start = true, .area = "harness"});
  // Makes sure there is something to lose before the second engine comes and goes.
  ASSERT_NE(Vantrel::Save::SaveFile::Data(), nullptr);
  { TestEngine second({.area = "harness-second"}); }
  // The second engine has already ended here, while the first still runs. Had its end reset the
  // class-wide state, the first game would have lost its save file and settings in mid-run.
  EXPECT_NE(Vantrel::Save::SaveFile::Data(), nullptr);
  EXPECT_NE(Vantrel::Save::Settings::Instance(), nullptr);
}

}  // namespace
}  // namespace zen::testing
