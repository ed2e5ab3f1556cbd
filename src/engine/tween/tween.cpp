// Tween playback: eased curves from tweeny, our own clock in seconds, sequences and the
// subsystem that advances the tweens of an engine once per frame.
#include "engine/tween/tween.h"

#include <tweeny/tweeny.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/registration.h"

namespace zen {

namespace {
// tweeny measures a segment in 16-bit milliseconds and truncates progress inside it to whole
// units; one fixed, fine-grained length keeps the curve exact for any real duration, which
// our own clock maps onto it.
constexpr uint16_t kCurveUnits = 60000;

// A template because tweeny gives each easing its own type. Every curve runs from 0 to 1, so one
// curve serves any value range once Blend applies the fraction.
template <class E>
tweeny::tween<float> MakeCurve(E easing) {
  return tweeny::from(0.0f).to(1.0f).during(kCurveUnits).via(easing);
}

tweeny::tween<float> CurveFor(Ease ease) {
  using tweeny::easing;
  switch (ease) {
    case Ease::Linear: return MakeCurve(easing::linear);
    case Ease::InQuad: return MakeCurve(easing::quadraticIn);
    case Ease::OutQuad: return MakeCurve(easing::quadraticOut);
    case Ease::InOutQuad: return MakeCurve(easing::quadraticInOut);
    // From 0 to 1 tweeny's bounce curves are exactly Penner's equations.
    case Ease::InBounce: return MakeCurve(easing::bounceIn);
    case Ease::OutBounce: return MakeCurve(easing::bounceOut);
    case Ease::InOutBounce: return MakeCurve(easing::bounceInOut);
  }
  return MakeCurve(easing::linear);
}

// Builds the curves once, on first use, and indexes them by the enum's integer value. This relies
// on InOutBounce being the highest: a value beyond it has no curve and at() throws out_of_range.
const tweeny::tween<float>& SharedCurve(Ease ease) {
  static const std::vector<tweeny::tween<float>> curves = [] {
    std::vector<tweeny::tween<float>> v;
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) v.push_back(CurveFor(static_cast<Ease>(e)));
    return v;
  }();
  return curves.at(static_cast<size_t>(ease));
}
}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t >= 1.0f) return 1.0f;
  // peek() reads the curve without moving a shared play head.
  return SharedCurve(ease).peek(t);
}

namespace detail {

// The state behind Tween and Sequence handles. A plain tween works through begin and apply, a
// sequence through parts and current. Once done or killed is set, Advance and Complete do nothing
// more; onComplete runs only from Finish, which sets done.
struct TweenState {
  // What the value belongs to; `hasTarget` is false only for sequences.
  Ref<Object> target;
  bool hasTarget = false;
  float duration = 0;
  double elapsed = 0;
  Ease ease = kDefaultEase;
  bool realTime = false;
  bool started = false;
  bool done = false;
  bool killed = false;
  // Set by Append and not cleared: the owning sequence advances this state from then on, and the
  // runner skips and drops it.
  bool inSequence = false;
  std::function<void()> begin;             // reads the start value
  std::function<void(float eased)> apply;  // writes the value at an eased fraction
  std::function<void()> onComplete;
  // Sequences.
  bool isSequence = false;
  std::vector<std::shared_ptr<TweenState>> parts;
  size_t current = 0;

  bool TargetGone() const { return hasTarget && !target; }

  // done is set before the callback runs, so the callback sees a completed tween and killing it
  // there does nothing. Moving the callback out first lets it install another without destroying
  // the function that is running.
  void Finish() {
    done = true;
    if (onComplete) {
      auto cb = std::move(onComplete);
      onComplete = nullptr;
      cb();
    }
  }

  // Plays `dt` seconds; returns the part of `dt` left over after the end.
  double Advance(double dt) {
    if (done || killed) return dt;
    if (isSequence) return AdvanceSequence(dt);
    if (TargetGone()) {
      killed = true;
      return dt;
    }
    // The start value is read on the first advance, not at creation, so a part of a sequence
    // starts from where earlier parts left the target. The getter is the caller's code, hence the
    // second target check.
    if (!started) {
      started = true;
      if (begin) begin();
      if (TargetGone()) {
        killed = true;
        return dt;
      }
    }
    elapsed += dt;
    // A zero duration ends here on the first advance and never reaches the division below. The
    // surplus goes back to the caller: with duration 0.3, elapsed 0.25 and dt 0.1, it is 0.05.
    if (elapsed >= duration) {
      double left = elapsed - duration;
      elapsed = duration;
      if (apply) apply(1.0f);
      Finish();
      return left;
    }
    if (apply) apply(Evaluate(ease, static_cast<float>(elapsed / duration)));
    return 0;
  }

  // Hands dt to the parts in turn, each getting what the one before left over. With parts of 0.3
  // and 0.5 seconds and dt 0.4, the first ends and returns 0.1, the second plays 0.1, and elapsed
  // becomes 0.4. A killed part returns its whole dt, so it takes no time.
  double AdvanceSequence(double dt) {
    started = true;
    while (current < parts.size()) {
      auto part = parts[current];  // a completion callback may append to this sequence
      double before = dt;
      dt = part->Advance(dt);
      elapsed += before - dt;
      if (!part->done && !part->killed) return 0;
      ++current;
    }
    Finish();
    return dt;
  }

  // Jumps to the end. A sequence completes its remaining parts in order, so each reads its start
  // value after the previous one has written its end value. A tween whose target is already gone
  // is killed instead, without its callback.
  void Complete() {
    if (done || killed) return;
    if (isSequence) {
      for (; current < parts.size(); ++current) parts[current]->Complete();
      Finish();
      return;
    }
    if (TargetGone()) {
      killed = true;
      return;
    }
    if (!started) {
      started = true;
      if (begin) begin();
    }
    elapsed = duration;
    if (apply && !TargetGone()) apply(1.0f);
    Finish();
  }

  bool Animates(const Object& obj) const {
    if (hasTarget && target.get() == &obj) return true;
    for (auto& p : parts)
      if (p->Animates(obj)) return true;
    return false;
  }

  float TotalDuration() const {
    if (!isSequence) return duration;
    float sum = 0;
    for (auto& p : parts) sum += p->TotalDuration();
    return sum;
  }
};

}  // namespace detail

using detail::TweenState;

// ---- handle ------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}

// Only the runner reads this flag, and it skips tweens inside a sequence, so parts follow the
// clock of the outermost sequence.
Tween& Tween::SetRealTime(bool realTime) {
  if (state_) state_->realTime = realTime;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (state_) state_->onComplete = std::move(callback);
  return *this;
}

// Without `complete` the value stays where it is and onComplete does not run. The state is only
// flagged here; the runner removes it at the end of its next Advance.
void Tween::Kill(bool complete) {
  if (!state_ || state_->done || state_->killed) return;
  if (complete)
    state_->Complete();
  else
    state_->killed = true;
}

bool Tween::IsActive() const { return state_ && !state_->done && !state_->killed; }
bool Tween::IsComplete() const { return state_ && state_->done; }
float Tween::Duration() const { return state_ ? state_->TotalDuration() : 0.0f; }
float Tween::Elapsed() const { return state_ ? static_cast<float>(state_->elapsed) : 0.0f; }

// Shares the part's state rather than copying it, so the part's own handle can still change or
// kill it.
Sequence& Sequence::Append(const Tween& tween) {
  if (!state_ || !tween.state() || tween.state() == state_) return *this;
  tween.state()->inSequence = true;
  state_->parts.push_back(tween.state());
  return *this;
}

// ---- runner ------------------------------------------------------------------------------

void TweenRunner::Add(std::shared_ptr<TweenState> state) { playing_.push_back(std::move(state)); }

void TweenRunner::Advance(float scaledSeconds, float realSeconds) {
  // Tweens made while advancing (by completion callbacks) first play next frame.
  const size_t count = playing_.size();
  // Uses an index and a copied pointer because a callback may add tweens, which can reallocate
  // playing_ while this state is still running.
  for (size_t i = 0; i < count; ++i) {
    auto state = playing_[i];
    if (state->inSequence) continue;
    state->Advance(state->realTime ? realSeconds : scaledSeconds);
  }
  std::erase_if(playing_, [](const std::shared_ptr<TweenState>& s) { return s->inSequence || s->done || s->killed; });
}

size_t TweenRunner::ActiveCount() const {
  size_t n = 0;
  for (auto& s : playing_) n += (!s->inSequence && !s->done && !s->killed) ? 1 : 0;
  return n;
}

// A sequence with any part on the target is killed whole and counts as one. The size is read again
// on each pass, so tweens added by completion callbacks are checked too.
int TweenRunner::KillTweensOf(const Object& target, bool complete) {
  int n = 0;
  for (size_t i = 0; i < playing_.size(); ++i) {
    auto state = playing_[i];
    if (state->inSequence || state->done || state->killed || !state->Animates(target)) continue;
    Tween(state).Kill(complete);
    ++n;
  }
  return n;
}

TweenRunner& Tweens() { return Engine::Current().Service<TweenRunner>(); }

// Parts must be appended before the runner first advances the sequence: an empty one finishes on
// that advance and is dropped.
Sequence NewSequence() {
  auto state = std::make_shared<TweenState>();
  state->isSequence = true;
  Tweens().Add(state);
  return Sequence(state);
}

int KillTweensOf(const Object& target, bool complete) { return Tweens().KillTweensOf(target, complete); }

// ---- value tweens --------------------------------------------------------------------------

namespace {
float Blend(float a, float b, float e) { return a + (b - a) * e; }
// Rounds to the nearest integer, halves away from zero: from 0 to 10 at 0.25 gives 2.5, so 3.
// Double represents large ints that a float would round.
int Blend(int a, int b, float e) { return static_cast<int>(std::lround(a + (b - a) * static_cast<double>(e))); }
Vec3 Blend(const Vec3& a, const Vec3& b, float e) { return a + (b - a) * e; }
Color Blend(const Color& a, const Color& b, float e) {
  return {Blend(a.r, b.r, e), Blend(a.g, b.g, e), Blend(a.b, b.b, e), Blend(a.a, b.a, e)};
}

// begin writes the start value that apply later reads, so both closures share it through a
// shared_ptr. At fraction 1 apply sets `end` itself, because a + (b - a) can miss b by rounding. A
// negative duration counts as zero.
template <class V, class Get, class Set>
Tween MakeValueTween(Object& target, Get get, Set set, V end, float duration) {
  auto state = std::make_shared<TweenState>();
  state->target = Ref<Object>(&target);
  state->hasTarget = true;
  state->duration = std::max(0.0f, duration);
  auto start = std::make_shared<V>();
  state->begin = [start, get = std::move(get)] { *start = get(); };
  state->apply = [start, end, set = std::move(set)](float e) { set(e >= 1.0f ? end : Blend(*start, end, e)); };
  Tweens().Add(state);
  return Tween(state);
}
}  // namespace

Tween TweenFloat(Object& target, std::function<float()> get, std::function<void(float)> set, float end,
                 float duration) {
  return MakeValueTween<float>(target, std::move(get), std::move(set), end, duration);
}
Tween TweenInt(Object& target, std::function<int()> get, std::function<void(int)> set, int end, float duration) {
  return MakeValueTween<int>(target, std::move(get), std::move(set), end, duration);
}
Tween TweenVec3(Object& target, std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end,
                float duration) {
  return MakeValueTween<Vec3>(target, std::move(get), std::move(set), end, duration);
}
Tween TweenColor(Object& target, std::function<Color()> get, std::function<void(const Color&)> set, const Color& end,
                 float duration) {
  return MakeValueTween<Color>(target, std::move(get), std::move(set), end, duration);
}

Tween TweenScale(Transform& transform, const Vec3& end, float duration) {
  Transform* t = &transform;  // used only while the tween's target (this transform) lives
  return TweenVec3(
      transform, [t] { return t->localScale(); }, [t](const Vec3& v) { t->SetLocalScale(v); }, end, duration);
}

Tween TweenLocalPosition(Transform& transform, const Vec3& end, float duration) {
  Transform* t = &transform;
  return TweenVec3(
      transform, [t] { return t->localPosition(); }, [t](const Vec3& v) { t->SetLocalPosition(v); }, end, duration);
}

// ---- subsystem ------------------------------------------------------------------------------

namespace {
class TweenSubsystem final : public Subsystem {
 public:
  explicit TweenSubsystem(Engine& engine) : engine_(engine) {}
  // Passes both clocks and lets the runner pick one per tween. This advances the runner of its own
  // engine, while Tweens() adds to that of the current engine.
  void LateFrame() override {
    engine_.Service<TweenRunner>().Advance(engine_.deltaTime(), engine_.unscaledDeltaTime());
  }

 private:
  Engine& engine_;
};

}  // namespace

void RegisterTweenSubsystem() {
  RegisterSubsystem(
      {"tween", kTweenOrder, [](Engine& e, const EngineConfig&) { return std::make_unique<TweenSubsystem>(e); }});
}

}  // namespace zen
