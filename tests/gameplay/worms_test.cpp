// Worm controllers: the spawn timer, one-action bursts, the worm's state machine, and the
// controllers of a level with worms.
#include "gameplay/worms.h"

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "level_fixture.h"

namespace zen::testing {
namespace {

class WormTest : public LevelTest {
 protected:
  WormController* Controller(int maxWorms, float spawnTime, bool oneAction) {
    SceneObject* planet = SceneObject::Create("planet");
    auto* c = SceneObject::Create("controller")->AddComponent<WormController>();
    c->_underEarth = 20;
    c->_growCoeff = 1.5f;
    c->addWormSpawn(Resources::Load<Template>("_Zenthos/Worm"), &planet->transform(), &planet->transform(), Vec3(0),
                    50.0f, maxWorms, spawnTime, oneAction);
    return c;
  }
  int Alive(WormController* c) {
    int n = 0;
    for (auto& w : c->_worms) n += w ? 1 : 0;
    return n;
  }
};

TEST_F(WormTest, OneActionSpawnsItsWormsOnTheFirstFrameAndNeverAgain) {
  WormController* c = Controller(4, 4.0f, true);
  Frame();
  EXPECT_EQ(Alive(c), 4);
  int spawned = 4;
  for (int i = 0; i < 60 * 20; ++i) {
    size_t before = c->_worms.size();
    Frame();
    if (c->_worms.size() > before) ++spawned;
  }
  EXPECT_EQ(spawned, 4);
  EXPECT_EQ(Alive(c), 0) << "all four have finished";
}

TEST_F(WormTest, TimerModeSpawnsEveryFewSecondsUpToTheMaximum) {
  WormController* c = Controller(2, 4.0f, false);
  std::vector<double> spawns;
  size_t count = 0;
  for (int i = 0; i < 60 * 30; ++i) {
    Frame();
    if (c->_worms.size() > count) spawns.push_back(Time::time());
    count = c->_worms.size();
    EXPECT_LE(count, 2u);
  }
  ASSERT_GE(spawns.size(), 3u);
  for (size_t k = 1; k < spawns.size(); ++k) {
    // Attempts come 2.5 to 5.5 s apart; a full list skips an attempt.
    EXPECT_GE(spawns[k] - spawns[k - 1], 2.5 - 1e-3);
  }
}

TEST_F(WormTest, AWormRisesSpinsPlaysAndGoes) {
  WormController* c = Controller(1, 100.0f, false);
  Frame();
  ASSERT_EQ(c->_worms.size(), 1u);
  WormAbility* worm = c->_worms[0].get();
  Ref<SceneObject> body(worm->object());
  Vec3 start = body->transform().position();
  EXPECT_NEAR(glm::length(start), 30.0f, 1e-3f) << "buried 20 units under a ground of radius 50";
  Frame(60 * 2);
  EXPECT_EQ(worm->getState(), WormAbility::State::idle);
  EXPECT_EQ(body->transform().position(), start);
  Frame(20);
  EXPECT_EQ(worm->getState(), WormAbility::State::grow);
  Frame(60 * 3);
  EXPECT_EQ(worm->getState(), WormAbility::State::play);
  EXPECT_NEAR(glm::length(body->transform().position()), 59.0f, 1.0f) << "within a unit of its target";
  Vantrel::Save::RuntimeLevelManager::Instance().SetIsPaused(true);
  Frame(60 * 5);
  EXPECT_EQ(worm->getState(), WormAbility::State::play) << "paused worms stand still";
  Vantrel::Save::RuntimeLevelManager::Instance().SetIsPaused(false);
  Frame(60 * 3 + 10);
  EXPECT_FALSE(body);
  EXPECT_TRUE(c->_worms.empty());
  EXPECT_NE(SceneObject::Find("SomeObjName"), nullptr) << "the empty holder stays";
}

TEST_F(WormTest, TheLevelWithWormsMakesBothControllers) {
  StartLevel(2);
  EXPECT_NE(SceneObject::Find("controller1"), nullptr);
  EXPECT_NE(SceneObject::Find("controller2"), nullptr);
  Frame(2);
  EXPECT_NE(SceneObject::Find("SomeObjName"), nullptr) << "controllers spawn on their first frame";
}

TEST_F(WormTest, ALevelWithoutWormTemplatesMakesNoControllers) {
  StartLevel(0);
  EXPECT_EQ(SceneObject::Find("controller1"), nullptr);
  EXPECT_EQ(SceneObject::Find("controller2"), nullptr);
}

}  // namespace
}  // namespace zen::testing
