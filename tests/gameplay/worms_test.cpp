// Worm controllers: the spawn timer, one-action bursts, the worm's state machine, the
// controllers of a level with worms, and how the authored worms meet the planet and the ship.
#include "gameplay/worms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "engine/core/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "level_fixture.h"

namespace zen::testing {
namespace {

// Runs worm controllers both on a bare stand-alone planet and inside real levels. The fixture's
// Controller builds the bare case with a ground radius of 50; the controller then spawns worms
// into its _worms list, and each worm goes through idle, grow and play before it is destroyed and
// leaves the list. The tests follow this by stepping frames, sixty to a second, and by holding
// Refs that turn false when an object is gone. The later tests take authored levels and measure
// mesh vertices against the planet's ground.
class WormTest : public LevelTest {
 protected:
  WormController* Controller(int maxWorms, float spawnTime, bool oneAction) {
    SceneObject* planet = SceneObject::Create("planet");
    auto* c = SceneObject::Create("controller")->AddComponent<WormController>();
    // The depth and growth are set before the spawn is added and before any frame runs, so the
    // first worm already uses them.
    c->_underEarth = 20;
    c->_growCoeff = 1.5f;
    c->addWormSpawn(Resources::Load<Template>("_Zenthos/Worm"), &planet->transform(), &planet->transform(), Vec3(0),
                    50.0f, maxWorms, spawnTime, oneAction);
    return c;
  }
  int Alive(WormController* c) {
    int n = 0;
    // A Ref in the list can outlive its worm, so live references are counted instead of taking the
    // list's size.
    for (auto& w : c->_worms) n += w ? 1 : 0;
    return n;
  }
};

TEST_F(WormTest, OneActionSpawnsItsWormsOnTheFirstFrameAndNeverAgain) {
  WormController* c = Controller(4, 4.0f, true);
  Frame();
  EXPECT_EQ(Alive(c), 4);
  int spawned = 4;
  // Twenty seconds is five times the 4 s spawn time passed in, long enough for a timer that was
  // still running to show itself.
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
  // With room for two worms, a third spawn proves that a finished worm gives its place back.
  ASSERT_GE(spawns.size(), 3u);
  for (size_t k = 1; k < spawns.size(); ++k) {
    // Attempts come 2.5 to 5.5 s apart; a full list skips an attempt.
    EXPECT_GE(spawns[k] - spawns[k - 1], 2.5 - 1e-3);
  }
}

TEST_F(WormTest, AWormRisesSpinsPlaysAndGoes) {
  // One worm at most and a spawn time of 100 s keep a second worm out of the list, so the final
  // check for an empty list holds.
  WormController* c = Controller(1, 100.0f, false);
  Frame();
  ASSERT_EQ(c->_worms.size(), 1u);
  WormAbility* worm = c->_worms[0].get();
  // The worm destroys its object at the end, so the object is watched through a Ref; the raw worm
  // pointer is not used after that point.
  Ref<SceneObject> body(worm->object());
  Vec3 start = body->transform().position();
  EXPECT_NEAR(glm::length(start), 30.0f, 1e-3f) << "buried 20 units under a ground of radius 50";
  Frame(60 * 2);
  EXPECT_EQ(worm->getState(), WormAbility::State::idle);
  EXPECT_EQ(body->transform().position(), start);
  // The idle check came about 2 s after the spawn and this one comes a third of a second later,
  // which brackets the moment the worm starts to rise.
  Frame(20);
  EXPECT_EQ(worm->getState(), WormAbility::State::grow);
  Frame(60 * 3);
  EXPECT_EQ(worm->getState(), WormAbility::State::play);
  // Accepts 58 to 60, so the worm has climbed 28 to 30 units from its start at 30 and now stands
  // out of the ground.
  EXPECT_NEAR(glm::length(body->transform().position()), 59.0f, 1.0f) << "within a unit of its target";
  Vantrel::Save::RuntimeLevelManager::Instance().SetIsPaused(true);
  // The pause lasts 300 frames, more than the 190 in which the worm finishes once resumed. A worm
  // that ignored the pause would be gone by now.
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

// Of the meshes drawn under `root`: the nearest and farthest distances from the planet's
// centre (the origin), and the farthest distance from the line out of the centre along `up`.
struct Extent {
  // The lowest distance starts at the largest float so that the first vertex replaces it; the
  // other two are distances and can start at 0.
  float lo = std::numeric_limits<float>::max(), hi = 0, side = 0;
};
// The up vector must have unit length, because removing p's part along it leaves the sideways
// part. For p = (3, 50, 0) and up = (0, 1, 0) the sideways distance is 3 and the length about
// 50.09.
Extent ExtentOf(const SceneObject& root, const Vec3& up) {
  Extent e;
  for (auto* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    const Transform& t = renderer->transform();
    for (const Vec3& local : renderer->GetComponent<MeshFilter>()->meshInUse()->positions) {
      Vec3 p = t.TransformPoint(local);
      e.lo = std::min(e.lo, glm::length(p));
      e.hi = std::max(e.hi, glm::length(p));
      e.side = std::max(e.side, glm::length(p - glm::dot(p, up) * up));
    }
  }
  return e;
}

// The planet's child of that name nearest to the direction `up`.
SceneObject* NearestChild(const SceneObject& planet, std::string_view name, const Vec3& up) {
  SceneObject* best = nullptr;
  // A cosine is at least -1, so -2 lets the first child of that name win; without one the result
  // stays null.
  float bestDot = -2;
  for (Transform* child : planet.transform().children()) {
    if (child->name() != name) continue;
    float d = glm::dot(glm::normalize(child->position()), up);
    // The comma keeps both assignments under the one condition.
    if (d > bestDot) best = &child->gameObject(), bestDot = d;
  }
  return best;
}

TEST_F(WormTest, RisenWormsStandRootedInTheShipsPathAndTheirEffectsMeetTheGround) {
  StartLevel(9);  // both worm sizes, over the most uneven ground of the worm planets
  SceneObject& planet = GameplayManager::instance->gameObject();
  const float R = GameplayManager::instance->radiusPlanet;  // the ship flies with its centre here
  Extent ground;
  for (const Vec3& p : planet.GetComponent<MeshFilter>()->meshInUse()->positions) {
    ground.lo = std::min(ground.lo, glm::length(p));
    ground.hi = std::max(ground.hi, glm::length(p));
  }
  for (const char* name : {"controller1", "controller2"}) {
    SCOPED_TRACE(name);
    auto* controller = SceneObject::Find(name)->GetComponent<WormController>();
    // A worm watched from its spawn on, so its burst is seen too.
    Ref<WormAbility> worm;
    // Steps up to 30 s until the followed worm is in the given state. A worm is adopted only while
    // idle, from the back of the list, so its rise is seen from the beginning. If it is destroyed
    // first, the Ref turns false and the next idle worm takes its place.
    auto stepUntil = [&](WormAbility::State state) {
      for (int frame = 0; frame < 60 * 30 && !(worm && worm->getState() == state); ++frame) {
        Frame();
        if (!worm && !controller->_worms.empty() && controller->_worms.back()->getState() == WormAbility::State::idle)
          worm = controller->_worms.back();
      }
      return worm && worm->getState() == state;
    };
    ASSERT_TRUE(stepUntil(WormAbility::State::grow)) << "no worm of " << name << " began to rise";
    // The planet can carry bursts of other worms too, so this worm's burst is picked by direction,
    // on the very frame the rise begins.
    Ref<SceneObject> burst(NearestChild(planet, "fx_stones", glm::normalize(worm->object()->transform().position())));
    ASSERT_TRUE(burst) << "the stones burst when the worm starts to rise";
    Frame(60);
    auto* stones = burst->GetComponentInChildren<ParticleSystem>();
    ASSERT_NE(stones, nullptr);
    ASSERT_GT(stones->particleCount(), 0u);
    // The planet's centre is the origin, so the burst's position is also its outward direction; a
    // stone with a dot product of 0 or less is not leaving the ground.
    auto inward = std::count_if(stones->particles().begin(), stones->particles().end(), [&](const auto& p) {
      return glm::dot(p.velocity, burst->transform().position()) <= 0;
    });
    EXPECT_EQ(inward, 0) << "stones fly out of the ground, not into it";

    ASSERT_TRUE(stepUntil(WormAbility::State::play));
    SceneObject& body = *worm->object();
    const Vec3 up = glm::normalize(body.transform().position());

    Extent extent = ExtentOf(body.transform().Find("Body")->gameObject(), up);
    // Compared with the lowest vertex of the whole planet, so the foot is buried even in the
    // deepest hollow.
    EXPECT_LT(extent.lo, ground.lo) << "the risen worm's foot is buried wherever it comes up";
    EXPECT_GT(extent.hi, R + 1) << "the risen worm reaches above the ship";
    auto touching = Physics::OverlapSphere(up * R, 1.0f);
    EXPECT_TRUE(std::any_of(touching.begin(), touching.end(), [&](Collider* c) { return &c->gameObject() == &body; }))
        << "a ship flying over the worm's spot meets its collider";

    SceneObject* decal = NearestChild(planet, "decal", up);
    ASSERT_NE(decal, nullptr);
    Extent mark = ExtentOf(*decal, up);
    // Thickness along the radius must be less than the sideways reach: a mark from 50 to 51 that
    // reaches 3 to the side passes.
    EXPECT_LT(mark.hi - mark.lo, mark.side) << "the mark lies flat";
    // The ground under the mark: its vertex nearest the mark's direction.
    const Vec3 markUp = glm::normalize(decal->transform().position());
    float groundHere = 0, nearest = -2;
    for (const Vec3& p : planet.GetComponent<MeshFilter>()->meshInUse()->positions)
      if (glm::length(p) < 1.2f * ground.lo && glm::dot(glm::normalize(p), markUp) > nearest)
        nearest = glm::dot(glm::normalize(p), markUp), groundHere = glm::length(p);
    EXPECT_LT(mark.lo, groundHere) << "the mark sinks into the ground at its spot";
    EXPECT_GT(mark.hi, groundHere) << "the mark shows above the ground at its spot";
    EXPECT_LT(mark.hi, groundHere + 1.0f) << "the mark does not stand in the air";

    Ref<SceneObject> decalRef(decal);
    Frame(60 * 4);
    EXPECT_FALSE(burst) << "the burst goes once its stones have flown";
    EXPECT_TRUE(decalRef) << "the mark stays";
  }
}

TEST_F(WormTest, ALevelWithoutWormTemplatesMakesNoControllers) {
  StartLevel(0);
  EXPECT_EQ(SceneObject::Find("controller1"), nullptr);
  EXPECT_EQ(SceneObject::Find("controller2"), nullptr);
}

}  // namespace
}  // namespace zen::testing
