// The awaiters of timed routines; the scheduler itself lives in the engine.
#include "engine/core/routine.h"

#include "engine/core/engine.h"

namespace zen {

namespace {
RoutineState* g_current = nullptr;  // only meaningful while the scheduler resumes a routine
}

RoutineState* detail::CurrentRoutineState() { return g_current; }
void detail::SetCurrentRoutineState(RoutineState* state) { g_current = state; }
double detail::ScaledTimeNow() { return Engine::Current().time(); }
double detail::RealTimeNow() { return Engine::Current().realTime(); }
uint64_t detail::FrameCountNow() { return Engine::Current().frameCount(); }

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
  auto& p = handle_.promise();
  p.state = detail::CurrentRoutineState();
  p.continuation = parent;
  if (p.state) p.state->current = handle_;
  return handle_;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) const noexcept {
  RoutineState* s = detail::CurrentRoutineState();
  if (!s) return;  // awaited outside a started routine: the scheduler never resumes it
  s->current = h;
  s->wait = kind;
  s->frame = detail::FrameCountNow();
  if (kind == RoutineState::Wait::Scaled) s->until = detail::ScaledTimeNow() + seconds;
  if (kind == RoutineState::Wait::Real) s->until = detail::RealTimeNow() + seconds;
}

}  // namespace zen
