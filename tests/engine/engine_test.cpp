// The frame order of callbacks, time stepping and determinism.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine_fixture.h"
#include "probe.h"

namespace zen::testing {
namespace {

using ::testing::ElementsAre;  // NOLINT

class FrameOrderTest : public EngineTest {
 protected:
  void SetUp() override { CallLog().clear(); }
};

TEST_F(FrameOrderTest, CreationCallbacksRunInsideTheCallAndStartBeforeTheFirstUpdate) {
  SceneObject* go = SceneObject::Create("a");
  auto* p = go->AddComponent<Probe>();
  p->label = "p";  // set after OnCreate ran, so the log shows "p" from here on
  EXPECT_THAT(CallLog(), ElementsAre(":create", ":enable"));
  CallLog().clear();
  engine.Frame(0.02f);  // exactly one physics step
  EXPECT_THAT(CallLog(), ElementsAre("p:start", "p:step", "p:update", "p:late"));
  CallLog().clear();
  Destroy(go);
  EXPECT_TRUE(go->IsAlive()) << "destruction waits for the end of the frame";
  engine.Frame(0.02f);
  EXPECT_THAT(CallLog(), ElementsAre("p:step", "p:update", "p:late", "p:disable", "p:destroy"));
}

// Destroyed during creation, or before the first frame: the end of the frame removes it
// without a start (nor any frame callback) in between.
TEST_F(FrameOrderTest, BehavioursQueuedForDestructionDoNotStart) {
  for (std::string doomed : {"object", "component", "parent"}) {
    SceneObject* parent = SceneObject::Create("parent");
    SceneObject* go = SceneObject::Create("a");
    go->transform().SetParent(&parent->transform());
    auto* p = go->AddComponent<Probe>();
    p->label = doomed;
    CallLog().clear();
    if (doomed == "object") Destroy(go);
    if (doomed == "component") Destroy(p);
    if (doomed == "parent") Destroy(parent);
    engine.Frame(0.02f);
    EXPECT_THAT(CallLog(), ElementsAre(doomed + ":disable", doomed + ":destroy"));
  }
}

TEST_F(FrameOrderTest, InactiveObjectsDeferCreationUntilActivated) {
  SceneObject* go = SceneObject::Create("a");
  go->SetActive(false);
  auto* p = go->AddComponent<Probe>();
  p->label = "p";
  engine.Frame(0.02f);
  EXPECT_TRUE(CallLog().empty());
  go->SetActive(true);
  EXPECT_THAT(CallLog(), ElementsAre("p:create", "p:enable"));
  go->SetActive(false);
  p->SetEnabled(false);  // no callback: the object is inactive
  go->SetActive(true);
  EXPECT_THAT(CallLog(), ElementsAre("p:create", "p:enable", "p:disable"));
  EXPECT_EQ(p->updates, 0);
}

TEST_F(FrameOrderTest, PhysicsStepsFollowScaledTime) {
  auto* p = SceneObject::Create("a")->AddComponent<Probe>();
  struct Case {
    float dt, scale;
    int frames, steps, updates;
  } cases[] = {
      {0.02f, 1.0f, 10, 10, 10},  // one step per frame
      {0.01f, 1.0f, 10, 5, 10},   // a step every other frame
      {0.04f, 1.0f, 10, 20, 10},  // two steps per frame
      {0.02f, 0.5f, 10, 5, 10},   // half speed
      {0.02f, 0.0f, 10, 0, 10},   // paused: frames run, steps do not
  };
  for (auto& c : cases) {
    p->steps = p->updates = 0;
    engine.SetTimeScale(c.scale);
    Frames(c.frames, c.dt);
    EXPECT_EQ(p->steps, c.steps) << "dt " << c.dt << " scale " << c.scale;
    EXPECT_EQ(p->updates, c.updates);
  }
}

TEST_F(EngineTest, TimeScaleStopsScaledTimeButNotRealTime) {
  Frames(3, 0.1f);
  engine.SetTimeScale(0.0f);
  Frames(2, 0.1f);
  EXPECT_NEAR(Time::time(), 0.3, 1e-6);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 0.5, 1e-6);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
  EXPECT_EQ(Time::frameCount(), 5u);
  Time::SetTimeScale(-2.0f);
  EXPECT_EQ(Time::timeScale(), 0.0f);
}

// Spins its object and draws from the shared random generator every frame.
class Wanderer : public Behaviour {
  ZEN_OBJECT(Wanderer, Behaviour)
 public:
  void OnUpdate() override {
    transform().Rotate(Vec3(0, Random::Range(0.0f, 90.0f) * Time::deltaTime(), 0));
    transform().Translate(transform().forward() * Time::deltaTime(), Space::World);
    if (Random::Range(0, 100) < 2) Instantiate(gameObject(), transform().position(), transform().rotation());
  }
};

uint64_t StateHash(Engine& engine) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    h = (h ^ bits) * 1099511628211ull;
  };
  for (auto& go : engine.objects()) {
    Vec3 p = go->transform().position();
    Quat q = go->transform().rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) mix(v);
  }
  return h ^ engine.objects().size();
}

uint64_t RunWanderers(uint64_t seed) {
  TestEngine harness({.seed = seed});
  for (int i = 0; i < 5; ++i) SceneObject::Create("w")->AddComponent<Wanderer>();
  harness->RunFixed(300);
  return StateHash(harness.engine());
}

TEST(Determinism, SameSeedGivesTheSameStateHash) {
  EXPECT_EQ(RunWanderers(42), RunWanderers(42));
  EXPECT_NE(RunWanderers(42), RunWanderers(43));
}

}  // namespace
}  // namespace zen::testing

ZEN_REGISTER(zen::testing::Wanderer, "Wanderer") {}
