// Audio sources and listeners: play state, roll-off arithmetic and registration.
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace zen {
namespace {
// Keeps the play state of audio sources, works out their loudness over distance and registers
// listeners. Playback calls change the source's own fields and also inform the AudioSystem if the
// engine has one, so the state advances without it too. DistanceGain mixes the roll-off result
// with full volume. The order of this name table must match the numeric values of
// AudioRolloffMode, because reading and writing convert by index.
constexpr const char* kRolloffNames[] = {"Logarithmic", "Linear", "Custom"};
}  // namespace

void FieldTraits<AudioRolloffMode>::Read(AudioRolloffMode& v, const Json& j, ReadContext& ctx) {
  if (j.is_number_integer()) {
    long long n = j.get<long long>();
    // Tested at full width, before the cast could narrow a large number into a valid mode.
    if (n < 0 || n > 2) ctx.Fail(fmt::format("roll-off mode {} is not 0, 1 or 2", n));
    v = static_cast<AudioRolloffMode>(n);
    return;
  }
  if (j.is_string()) {
    // Names must match exactly, so "linear" in lower case ends in the error below.
    for (int i = 0; i < 3; ++i)
      if (j.get<std::string>() == kRolloffNames[i]) {
        v = static_cast<AudioRolloffMode>(i);
        return;
      }
  }
  detail::WrongJson(ctx, "a roll-off mode (\"Logarithmic\", \"Linear\" or \"Custom\")", j);
}

Json FieldTraits<AudioRolloffMode>::Write(const AudioRolloffMode& v, WriteContext&) {
  int n = static_cast<int>(v);
  if (n < 0 || n > 2) return n;  // not a named mode: keep the number rather than invent one
  return kRolloffNames[n];
}

ZEN_REGISTER(AudioSource, "AudioSource") {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("spatialBlend", &AudioSource::spatialBlend);
  t.Field("rolloffMode", &AudioSource::rolloffMode);
  t.Field("minDistance", &AudioSource::minDistance);
  t.Field("maxDistance", &AudioSource::maxDistance);
  t.Field("customRolloffCurve", &AudioSource::customRolloffCurve);
  t.Field("spread", &AudioSource::spread);
  t.Field("dopplerLevel", &AudioSource::dopplerLevel);
  t.ReadOnlyProperty("isPlaying", &AudioSource::isPlaying);
  t.Property("time", &AudioSource::time, &AudioSource::SetTime);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
  t.Method("Pause", &AudioSource::Pause);
  t.Method("UnPause", &AudioSource::UnPause);
}

ZEN_REGISTER(AudioListener, "AudioListener") {}

AudioSystem* AudioSource::System() const {
  // A prototype is not asked for its game object; it gets no system, and its calls change only its
  // own fields.
  Engine* engine = IsPrototype() ? nullptr : gameObject().engine();
  return engine ? engine->Get<AudioSystem>() : nullptr;
}

void AudioSource::Play() {
  // Leaves before touching any state, so a sound that is already playing goes on.
  if (!clip) return;
  // Remembers what was started, so SetTime measures against that clip even after `clip` is
  // reassigned.
  playingClip_ = clip;
  playing_ = true;
  paused_ = false;
  time_ = 0;
  if (auto* system = System()) system->Start(*this);
}

void AudioSource::Stop() {
  // Comes before the resets, so the system still sees the source's channel and clip.
  if (auto* system = System()) system->Halt(*this);
  playingClip_.reset();
  playing_ = paused_ = false;
  time_ = 0;
  channel_ = -1;
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (auto* system = System()) system->SetPaused(*this, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (auto* system = System()) system->SetPaused(*this, false);
}

void AudioSource::SetTime(float seconds) {
  if (!playing_ || !playingClip_) return;  // a stopped source always starts from the beginning
  float length = playingClip_->length();
  if (!(seconds > 0)) seconds = 0;  // also catches NaN
  // Stays just below the end: 10 seconds in a 2-second clip becomes the largest float under 2. A
  // clip of zero length gives 0.
  time_ = length > 0 ? std::min(seconds, std::nextafter(length, 0.0f)) : 0.0f;
  if (auto* system = System()) system->Seek(*this);
}

float AudioSource::RolloffFactor(float distance) const {
  float lo = std::max(minDistance, 0.0f);
  // Raises a maximum below the minimum up to it, so 0 <= lo <= hi holds for the cases below.
  float hi = std::max(maxDistance, lo);
  float d = std::max(distance, 0.0f);
  switch (rolloffMode) {
    case AudioRolloffMode::Logarithmic:
      // Inverse-distance falloff from minDistance on; it stops falling at maxDistance.
      if (d <= lo || lo <= 0) return d <= lo ? 1.0f : 0.0f;
      // With limits 1 and 500, distance 4 gives 0.25, and anything beyond 500 stays at 0.002.
      return lo / std::min(d, hi);
    case AudioRolloffMode::Linear:
      if (d <= lo) return 1.0f;
      if (d >= hi) return 0.0f;
      // Here lo < d < hi, so the divisor is positive: limits 2 and 10 at distance 4 give 6 / 8 =
      // 0.75.
      return (hi - d) / (hi - lo);
    // The curve is evaluated at the distance itself, not at a fraction of maxDistance.
    case AudioRolloffMode::Custom: return std::clamp(customRolloffCurve.Evaluate(d), 0.0f, 1.0f);
  }
  return 1.0f;
}

float AudioSource::DistanceGain(float distance) const {
  float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
  // A blend of 0 ignores distance; a blend of 0.5 with a factor of 0.2 gives 0.5 + 0.1 = 0.6.
  return (1.0f - blend) + blend * RolloffFactor(distance);
}

void AudioSource::OnEnable() {
  // Runs on each enable, so switching the object off and on starts the clip again from the
  // beginning.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioListener::OnEnable() {
  // Without an engine or an audio system the listener is simply not registered.
  if (auto* system = gameObject().engine() ? gameObject().engine()->Get<AudioSystem>() : nullptr)
    system->AddListener(*this);
}

void AudioListener::OnDisable() {
  if (auto* system = gameObject().engine() ? gameObject().engine()->Get<AudioSystem>() : nullptr)
    system->RemoveListener(*this);
}

}  // namespace zen
