// Timed routines and calls scheduled by name under scaled and real time.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/log.h"
#include "engine_fixture.h"
#include "probe.h"

namespace zen::testing {
namespace {

class Timer : public Behaviour {
  ZEN_OBJECT(Timer, Behaviour)
 public:
  std::vector<std::string> marks;
  Routine Scaled() {
    marks.push_back("begin");
    co_await wait(0.5f);
    marks.push_back("scaled");
    // The parent waits for the nested routine and goes on in the same frame in which that one
    // ends.
    co_await Nested();
    marks.push_back("after nested");
  }
  Routine Nested() {
    co_await next_frame();
    marks.push_back("nested");
  }
  Routine Real() {
    co_await wait_real(0.5f);
    marks.push_back("real");
  }
  Routine ParentOfAFailure() {
    co_await next_frame();
    co_await Failing();
    marks.push_back("parent went on");
  }
  Routine Failing() {
    marks.push_back("failing");
    throw std::runtime_error("child broke");
    // Never reached, but it makes this function a coroutine. Without it the exception would leave
    // the plain call to Failing() instead of passing through the awaited routine.
    co_return;
  }
  Routine Forever() {
    for (;;) {
      // Counted before the wait, so starting the routine already makes the first tick.
      ++ticks;
      co_await next_frame();
    }
  }
  int ticks = 0;
};

class RoutineTest : public EngineTest {
 protected:
  // The initializer runs after the base fixture is built, so there is already an engine to create
  // the object in.
  Timer* timer = SceneObject::Create("t")->AddComponent<Timer>();
};

TEST_F(RoutineTest, ScaledWaitsStallAtTimeScaleZeroAndRealWaitsDoNot) {
  timer->StartRoutine(timer->Scaled());
  timer->StartRoutine(timer->Real());
  EXPECT_EQ(timer->marks, std::vector<std::string>{"begin"}) << "runs at once up to the first wait";
  engine.SetTimeScale(0.0f);
  // Gives 0.6 s of real time, enough for the real wait of 0.5 s, while scaled time stands still.
  Frames(60, 0.01f);
  EXPECT_EQ(timer->marks, (std::vector<std::string>{"begin", "real"}));
  engine.SetTimeScale(1.0f);
  // Reaches 0.49 s of scaled time, one frame short of the wait. The next frame completes 0.5 s,
  // and the frame after that ends the nested routine.
  Frames(49, 0.01f);
  EXPECT_EQ(timer->marks.size(), 2u);
  Frames(1, 0.01f);
  EXPECT_EQ(timer->marks.back(), "scaled");
  Frames(1, 0.01f);
  EXPECT_EQ(timer->marks, (std::vector<std::string>{"begin", "real", "scaled", "nested", "after nested"}));
}

TEST_F(RoutineTest, ANestedRoutineThatThrowsEndsItsParentWithTheErrorLogged) {
  std::vector<std::string> errors;
  // The sink writes to a local vector, so it has to be taken out again before the test returns.
  SetLogSink([&](LogLevel level, std::string_view, std::string_view message) {
    if (level == LogLevel::Error) errors.emplace_back(message);
  });
  timer->StartRoutine(timer->ParentOfAFailure());
  Frames(3);
  SetLogSink({});
  // The child's mark is there and the parent's is not: the error ended the parent at its co_await.
  EXPECT_EQ(timer->marks, std::vector<std::string>{"failing"});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("child broke"), std::string::npos) << errors[0];
}

TEST_F(RoutineTest, RoutinesStopWithTheirBehaviourAndOnRequest) {
  auto handle = timer->StartRoutine(timer->Forever());
  Frames(3);
  // One tick when started and one in each of three frames makes 4.
  EXPECT_EQ(timer->ticks, 4);
  timer->StopRoutine(handle);
  Frames(3);
  EXPECT_EQ(timer->ticks, 4);

  timer->StartRoutine(timer->Forever());
  // The raw pointer dangles once the object is destroyed; the reference can still be asked.
  Ref<Timer> ref(timer);
  Destroy(&timer->gameObject());
  Frames(3);  // a resumed routine would touch a destroyed behaviour (sanitizer build)
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, InvokeCallsRegisteredOperationsOnScaledTime) {
  auto* p = SceneObject::Create("p")->AddComponent<Probe>();
  // Both calls share one name and run side by side: a single one at 0.1 s, and a repeating one
  // from 0.5 s on, every 0.25 s.
  p->Invoke("Ping", 0.1f);
  p->InvokeRepeating("Ping", 0.5f, 0.25f);
  EXPECT_TRUE(p->IsInvoking("Ping"));
  // Brings scaled time to 0.1 s, when just the single call is due. The 100 frames at scale zero
  // then add no ping.
  Frames(10, 0.01f);
  EXPECT_EQ(p->pings, 1);
  engine.SetTimeScale(0.0f);
  Frames(100, 0.01f);
  EXPECT_EQ(p->pings, 1);
  engine.SetTimeScale(1.0f);
  Frames(90, 0.01f);  // t = 1.0: repeats at 0.5, 0.75, 1.0
  // One single call and three repeats. A call due exactly at the time reached counts as due.
  EXPECT_EQ(p->pings, 4);
  // Cancelled by name; asking IsInvoking without a name then shows that nothing at all is left
  // scheduled.
  p->CancelInvoke("Ping");
  EXPECT_FALSE(p->IsInvoking());
  Frames(100, 0.01f);
  EXPECT_EQ(p->pings, 4);
  p->Invoke("NoSuchOperation", 0.0f);  // logged, not scheduled
  EXPECT_FALSE(p->IsInvoking());
}

}  // namespace
}  // namespace zen::testing

ZEN_REGISTER(zen::testing::Timer, "Timer") {}
