// Timed routines as C++20 coroutines. A routine is a member coroutine of a behaviour that
// returns zen::Routine and is started with Behaviour::StartRoutine:
//
//   zen::Routine Meteor::Fall() {
//     co_await zen::wait(0.4f);       // seconds of scaled time (stalls at time scale 0)
//     co_await zen::wait_real(2.0f);  // seconds of real time
//     co_await zen::next_frame();     // resumes on the next frame
//     co_await OtherRoutine();        // runs a nested routine to its end
//   }
//
// Routines resume on the main thread after the frame's OnUpdate calls.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

namespace zen {

// What the innermost running coroutine of one started routine is waiting for.
struct RoutineState {
  enum class Wait { None, Frame, Scaled, Real };
  Wait wait = Wait::None;
  double until = 0.0;               // scaled or real time at which to resume
  uint64_t frame = 0;               // frame count after which to resume (Frame waits)
  std::coroutine_handle<> current;  // coroutine to resume
  bool done = false;
  std::exception_ptr error;
};

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;  // parent awaiting this routine
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        // A nested routine that threw ends the whole routine: its parent does not go on.
        if (p.continuation && !(p.state && p.state->error)) {
          p.state->current = p.continuation;
          return p.continuation;
        }
        p.state->done = true;
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {
      if (state) state->error = std::current_exception();
    }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Awaiting a routine from another routine runs it to its end first.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
  void await_resume() const noexcept {}

  std::coroutine_handle<promise_type> handle() const { return handle_; }

 private:
  std::coroutine_handle<promise_type> handle_;
};

// Identifies a started routine for StopRoutine; empty when the routine ended at once.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

namespace detail {
// The state of the routine being resumed right now (set by the scheduler).
RoutineState* CurrentRoutineState();
void SetCurrentRoutineState(RoutineState* state);
double ScaledTimeNow();
double RealTimeNow();
uint64_t FrameCountNow();
}  // namespace detail

struct WaitAwaiter {
  RoutineState::Wait kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitAwaiter wait(float seconds) { return {RoutineState::Wait::Scaled, seconds}; }
inline WaitAwaiter wait_real(float seconds) { return {RoutineState::Wait::Real, seconds}; }
inline WaitAwaiter next_frame() { return {RoutineState::Wait::Frame, 0.0}; }

}  // namespace zen
