// Timed routines, calls scheduled by name and delayed destruction.
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace zen {

// An empty handle comes back for an empty routine and for one that finished before its first wait,
// as there is nothing left to stop.
RoutineHandle Engine::StartRoutine(Behaviour& owner, Routine routine) {
  if (!routine.handle()) return {};
  auto entry = std::make_unique<RoutineEntry>();
  entry->id = nextScheduleId_++;
  entry->owner = Ref<Behaviour>(&owner);
  entry->ownerRaw = &owner;
  entry->routine = std::move(routine);
  // The promise keeps a pointer into the entry. Entries are allocated one by one so that this
  // address survives when routines_ grows.
  entry->routine.handle().promise().state = &entry->state;
  entry->state.current = entry->routine.handle();
  RoutineEntry* raw = entry.get();
  routines_.push_back(std::move(entry));
  // A routine runs at once up to its first wait, as a plain call would.
  ResumeRoutine(*raw);
  if (raw->state.done) return {};
  return RoutineHandle{raw->id};
}

// Runs the routine up to its next wait or its end. The current state is saved and restored because
// a running routine may start another, which resumes inside this call.
void Engine::ResumeRoutine(RoutineEntry& e) {
  RoutineState* previous = detail::CurrentRoutineState();
  detail::SetCurrentRoutineState(&e.state);
  e.state.wait = RoutineState::Wait::None;
  // Remembering the frame keeps RunRoutines from resuming the routine again in this one.
  e.state.frame = frameCount_;
  e.state.current.resume();
  detail::SetCurrentRoutineState(previous);
  if (e.state.error) {
    // An exception ends only this routine; it is logged and the others go on.
    e.state.done = true;
    try {
      std::rethrow_exception(e.state.error);
    } catch (const std::exception& ex) {
      const Behaviour* b = e.owner.get();
      LogError("engine", "routine of {} on '{}' failed: {}", b ? b->GetType().name : "?",
               b ? b->gameObject().name() : "?", ex.what());
    }
    e.state.error = nullptr;
  }
}

// Only marks the entry; RunRoutines or PurgeRoutines erases it later. A routine may thus stop
// itself, or others, while the list is being walked.
void Engine::StopRoutine(Behaviour& owner, RoutineHandle handle) {
  for (auto& e : routines_)
    if (e->id == handle.id && e->ownerRaw == &owner) e->state.done = true;
}

void Engine::StopAllRoutines(Behaviour& owner) {
  for (auto& e : routines_)
    if (e->ownerRaw == &owner) e->state.done = true;
}

void Engine::RunRoutines() {
  for (size_t i = 0; i < routines_.size(); ++i) {  // routines may start routines
    // The reference stays valid if routines_ grows during the loop, since the entries themselves
    // do not move. A routine started in this pass is reached too, but the frame check skips it.
    RoutineEntry& e = *routines_[i];
    if (e.state.done) continue;
    if (!e.owner) {
      e.state.done = true;
      continue;
    }
    if (frameCount_ <= e.state.frame) continue;  // never twice in the frame it waited in
    bool due = false;
    switch (e.state.wait) {
      case RoutineState::Wait::None:
      case RoutineState::Wait::Frame: due = true; break;
      // The tolerance absorbs rounding: a wait until 1.0 is over at 0.999995 instead of a frame
      // later.
      case RoutineState::Wait::Scaled: due = time_ >= e.state.until - 1e-5; break;
      case RoutineState::Wait::Real: due = realTime_ >= e.state.until - 1e-5; break;
    }
    if (due) ResumeRoutine(e);
  }
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->state.done; });
}

void Engine::PurgeRoutines() {
  std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) { return e->state.done || !e->owner; });
}

// The method is looked up now, so an unknown name gives a warning here and schedules nothing. A
// negative delay counts as 0, and a repeat of 0 or less means a single call.
void Engine::Invoke(Behaviour& owner, std::string_view method, float delay, float repeat) {
  const TypeInfo* declaring = nullptr;
  const MethodInfo* m = owner.GetType().FindMethod(method, &declaring);
  if (!m || m->arity != 0) {
    LogWarning("engine", "cannot schedule {}.{}: no registered operation without arguments of that name",
               owner.GetType().name, method);
    return;
  }
  invokes_.push_back({nextScheduleId_++, Ref<Behaviour>(&owner), m, declaring, std::string(method),
                      time_ + std::max(0.0f, delay), repeat});
}

// Marks the calls and leaves erasing to RunInvokes, so a scheduled method may cancel itself or
// others while the list is walked.
void Engine::CancelInvoke(Behaviour& owner, std::string_view method) {
  for (auto& e : invokes_)
    if (e.owner.get() == &owner && (method.empty() || e.name == method)) e.cancelled = true;
}

bool Engine::IsInvoking(const Behaviour& owner, std::string_view method) const {
  for (auto& e : invokes_)
    if (!e.cancelled && e.owner.get() == &owner && (method.empty() || e.name == method)) return true;
  return false;
}

void Engine::RunInvokes() {
  for (size_t i = 0; i < invokes_.size(); ++i) {
    // Copy: the call may schedule more and reallocate the list.
    InvokeEntry e = invokes_[i];
    if (e.cancelled || !e.owner) {
      invokes_[i].cancelled = true;
      continue;
    }
    if (time_ + 1e-5 < e.at) continue;  // float frame times add up slightly short
    Behaviour* b = e.owner.get();
    // Updated before the call, so that a cancel from inside the method holds. The next time counts
    // from the planned one: due at 2.0 with repeat 0.5 but run at 2.01, it is next due at 2.5,
    // without drift. Each entry runs at most once per pass, so missed repeats catch up one per
    // frame.
    if (e.repeat > 0)
      invokes_[i].at = e.at + e.repeat;
    else
      invokes_[i].cancelled = true;
    // The method may be declared by a base type, so the pointer is converted to that type before
    // the call.
    void* self = b->GetType().Upcast(b->GetType().fromObject(b), *e.declaring);
    CallSafely("engine", *b, e.name.c_str(), [&] { e.method->invoke(self, {}); });
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });

  // Due objects are only queued here; FlushDestroyed destroys them. The target is reset so that
  // the erase below drops the entry, along with those whose target died earlier.
  for (auto& d : delayedDestroy_)
    if (d.target && time_ + 1e-5 >= d.at) {
      QueueDestroy(d.target.get());
      d.target.reset();
    }
  std::erase_if(delayedDestroy_, [](const DelayedDestroy& d) { return !d.target; });
}

}  // namespace zen
