// A headless engine over the game's own content with one level started as the level list
// starts it: the gameplay scene loading, then the level.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/manager.h"
#include "gameplay/ship.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "support/scratch_dir.h"

namespace zen::testing {

inline EngineConfig GameConfig() {
  EngineConfig cfg = zen::testing::GameContentConfig();
  cfg.dataDir = ScratchDataDir("level");
  cfg.seed = 5;
  cfg.headless = true;
  cfg.mute = true;
  return cfg;
}

class LevelTest : public ::testing::Test {
 protected:
  LevelTest() : engine(GameConfig()) {
    engine.Start();
    // A returning player: the first-run how-to-play window would pause the level.
    Prefs::SetString("HowToPlayWasShown", "");
  }
  ~LevelTest() override {
    auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
    // First, so that finishing the level below calls no handler of the finished test.
    for (auto id : finishHandlers_) manager.OnLevelFinish.Unsubscribe(id);
    if (manager.Current()) manager.FinishCurrentLevel(false);
    manager.SetIsPaused(false);
    std::filesystem::remove_all(engine.config().dataDir);
  }

  // Starts level `index` and runs frames until its planet has started the level.
  void StartLevel(int index) {
    SceneManager::LoadSceneAsync("_Gameplay");
    Vantrel::Save::RuntimeLevelManager::Instance().StartNewLevel(index);
    level = Vantrel::Save::RuntimeLevelManager::Instance().Current();
    for (int i = 0; i < 10 && !(GameplayManager::instance && GameplayManager::instance->started()); ++i) Frame();
    ASSERT_TRUE(GameplayManager::instance) << "the planet of level " << index << " did not load";
  }
  // Hears the level manager's finish event for this test only: the manager outlives every
  // test, and a handler left on it would point into a test that has ended.
  template <class F>
  void OnLevelFinish(F&& handler) {
    finishHandlers_.push_back(
        Vantrel::Save::RuntimeLevelManager::Instance().OnLevelFinish.Subscribe(std::forward<F>(handler)));
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
  }
  SceneObject* Ship() { return SceneObject::Find("space_figher_01"); }
  // Puts the ship at `pos`, body and transform alike, and stops it.
  void Teleport(const Vec3& pos) {
    SceneObject* ship = Ship();
    ASSERT_NE(ship, nullptr);
    auto* rb = ship->GetComponent<RigidBody>();
    rb->SetPosition(pos);
    rb->SetVelocity(Vec3(0));
    ship->transform().SetPosition(pos);
  }

  Engine engine;
  std::shared_ptr<Vantrel::Save::RuntimeLevel> level;

 private:
  std::vector<Event<const Vantrel::Save::LevelData&>::Id> finishHandlers_;
};

}  // namespace zen::testing
