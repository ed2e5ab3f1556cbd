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
#include "support/test_engine.h"

namespace zen::testing {

inline TestEngineOptions LevelOptions() {
  return {.content = Content::Game, .startupHooks = true, .start = true, .seed = 5, .area = "level"};
}

class LevelTest : public ::testing::Test {
 protected:
  LevelTest() : harness(LevelOptions()), engine(harness.engine()) {
    // A returning player: the first-run how-to-play window would pause the level.
    Prefs::SetString("HowToPlayWasShown", "");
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
  // test, and the harness drops its handlers when the test's engine ends.
  template <class F>
  void OnLevelFinish(F&& handler) {
    Vantrel::Save::RuntimeLevelManager::Instance().OnLevelFinish.Subscribe(std::forward<F>(handler));
  }
  void Frame(int n = 1) { harness.Step(n); }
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

  TestEngine harness;
  Engine& engine;
  std::shared_ptr<Vantrel::Save::RuntimeLevel> level;
};

}  // namespace zen::testing
