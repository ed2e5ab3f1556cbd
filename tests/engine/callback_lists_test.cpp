// The per-callback behaviour lists: who is called, and that a destroyed behaviour never is,
// also after the lists are compacted and new behaviours take the freed memory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "engine_fixture.h"
#include "probe.h"

namespace zen::testing {
namespace {

std::vector<uint64_t>& Called() {
  static std::vector<uint64_t> called;
  return called;
}

class Counter : public Behaviour {
  ZEN_OBJECT(Counter, Behaviour)
 public:
  int updates = 0;
  int lates = 0;
  Ref<Counter> victim;  // destroyed from inside this one's update
  void OnUpdate() override {
    ++updates;
    Called().push_back(InstanceId());
    if (Counter* v = victim.get()) DestroyImmediate(&v->gameObject());
  }

 private:
  void OnLateUpdate() override { ++lates; }  // private overrides are found too
};

// Derived without a registered type of its own: the engine cannot tell what it overrides.
class UnregisteredStepper : public Counter {
 public:
  int steps = 0;
  void OnPhysicsStep() override { ++steps; }
};

TEST(FrameCallbacks, TypesRecordWhatTheyOverride) {
  const unsigned update = 1u << kUpdateCallback, late = 1u << kLateUpdateCallback, step = 1u << kPhysicsStepCallback;
  EXPECT_EQ(Behaviour::StaticType().frameCallbacks, 0u);
  EXPECT_EQ(Counter::StaticType().frameCallbacks, update | late);
  EXPECT_EQ(Probe::StaticType().frameCallbacks, update | late | step);
}

TEST_F(EngineTest, UnregisteredSubclassesGetEveryCallback) {
  auto* s = SceneObject::Create("s")->AddComponent<UnregisteredStepper>();
  Frames(3, 0.02f);
  EXPECT_EQ(s->steps, 3);
  EXPECT_EQ(s->updates, 3);
  EXPECT_EQ(s->lates, 3);
}

TEST_F(EngineTest, DestroyedBehavioursAreNeverCalledAcrossCompaction) {
  std::vector<Counter*> counters;
  for (int i = 0; i < 400; ++i) counters.push_back(SceneObject::Create("c")->AddComponent<Counter>());
  Frames(1);
  // One in four stays, one is destroyed at the end of the frame, one from inside another's
  // update before its own turn, one right now.
  std::set<uint64_t> expected;
  for (int i = 0; i < 400; i += 4) {
    expected.insert(counters[i]->InstanceId());
    expected.insert(counters[i + 1]->InstanceId());
    Destroy(&counters[i + 1]->gameObject());
    counters[i + 1]->victim = counters[i + 2];
    DestroyImmediate(&counters[i + 3]->gameObject());
  }
  Called().clear();
  Frames(1);  // 300 of 400 gone: the lists are compacted at the end of this frame
  EXPECT_EQ(std::set<uint64_t>(Called().begin(), Called().end()), expected);
  EXPECT_EQ(Called().size(), expected.size());

  // New behaviours (likely in the memory of the destroyed ones) join after the survivors.
  expected.clear();
  for (int i = 0; i < 400; i += 4) expected.insert(counters[i]->InstanceId());
  for (int i = 0; i < 200; ++i) expected.insert(SceneObject::Create("n")->AddComponent<Counter>()->InstanceId());
  for (int frame = 0; frame < 2; ++frame) {
    Called().clear();
    Frames(1);
    EXPECT_EQ(std::set<uint64_t>(Called().begin(), Called().end()), expected);
    EXPECT_EQ(Called().size(), expected.size()) << "each once";
  }
  for (int i = 0; i < 400; i += 4) EXPECT_EQ(counters[i]->updates, 4);
}

TEST_F(EngineTest, ADisabledBehaviourStartsOnlyOnceEnabled) {
  CallLog().clear();
  auto* p = SceneObject::Create("a")->AddComponent<Probe>();
  p->label = "p";
  p->SetEnabled(false);
  CallLog().clear();
  Frames(3, 0.02f);
  EXPECT_TRUE(CallLog().empty());
  p->SetEnabled(true);
  CallLog().clear();
  Frames(1, 0.02f);
  EXPECT_THAT(CallLog(), ::testing::ElementsAre("p:start", "p:step", "p:update", "p:late"));
}

ZEN_REGISTER(Counter, "Tests.Counter") {}

}  // namespace

}  // namespace zen::testing
