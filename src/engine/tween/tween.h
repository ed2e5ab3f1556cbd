// Tweens: values of scene objects (colours, scales, integers, ...) moved from what they are
// when the tween starts to an end value over a duration, shaped by an easing curve, and
// sequences that play tweens one after another. Tweens follow the global time scale unless
// set to real time; a tween whose target has been destroyed stops without touching it.
//
//   zen::TweenScale(star.transform(), zen::vec3::one, 0.5f).SetEase(zen::Ease::InBounce);
//   zen::Sequence s = zen::NewSequence();
//   s.Append(zen::TweenScale(a, zen::vec3::one, 0.5f)).Append(zen::TweenScale(b, zen::vec3::one, 0.5f));
#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace zen {

class Transform;

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InBounce, OutBounce, InOutBounce };
// The ease applied when none is set: fast start, gentle arrival.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for a linear fraction `t` in [0, 1] (clamped).
float Evaluate(Ease ease, float t);

namespace detail {
struct TweenState;
}

// A handle to a tween or a sequence; copies refer to the same one. An empty handle
// ignores every call.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::TweenState> state) : state_(std::move(state)) {}

  Tween& SetEase(Ease ease);
  // Real time ignores the global time scale (plays on while the game is paused).
  Tween& SetRealTime(bool realTime = true);
  Tween& OnComplete(std::function<void()> callback);

  // Stops where it is; with `complete` the end value is applied first (and the
  // completion callback runs).
  void Kill(bool complete = false);
  // Playing or waiting to play: neither completed nor killed.
  bool IsActive() const;
  bool IsComplete() const;
  float Duration() const;  // seconds; a sequence's is the sum of its parts
  float Elapsed() const;

  explicit operator bool() const { return state_ != nullptr; }
  const std::shared_ptr<detail::TweenState>& state() const { return state_; }

 protected:
  std::shared_ptr<detail::TweenState> state_;
};

class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::TweenState> state) : Tween(std::move(state)) {}
  // Takes `tween` out of independent play: it starts when everything appended before it
  // has finished. Its own time mode is replaced by the sequence's.
  Sequence& Append(const Tween& tween);
};

// A new, empty sequence, playing from the next tween update. Sequences are independent:
// starting one never stops another.
Sequence NewSequence();

// Generic value tween. `target` is what the value belongs to: once it is destroyed the tween
// stops and neither `get` nor `set` is called again. `get` is read when the tween starts.
Tween TweenFloat(Object& target, std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween TweenInt(Object& target, std::function<int()> get, std::function<void(int)> set, int end, float duration);
Tween TweenVec3(Object& target, std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end,
                float duration);
Tween TweenColor(Object& target, std::function<Color()> get, std::function<void(const Color&)> set, const Color& end,
                 float duration);

Tween TweenScale(Transform& transform, const Vec3& end, float duration);
Tween TweenLocalPosition(Transform& transform, const Vec3& end, float duration);

// Kills every tween and sequence that animates `target` (directly or inside a sequence).
int KillTweensOf(const Object& target, bool complete = false);

// The tweens of one engine; advanced by the tween subsystem after the frame's late updates.
class TweenRunner {
 public:
  void Add(std::shared_ptr<detail::TweenState> state);
  // Advances every playing tween by the frame's scaled or real time.
  void Advance(float scaledSeconds, float realSeconds);
  size_t ActiveCount() const;
  int KillTweensOf(const Object& target, bool complete);
  void Clear() { playing_.clear(); }

 private:
  std::vector<std::shared_ptr<detail::TweenState>> playing_;
};

// The runner of the current engine.
TweenRunner& Tweens();

}  // namespace zen
