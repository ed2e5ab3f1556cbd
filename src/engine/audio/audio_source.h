// Audio sources and the listener. A source plays one clip (once or looping) at a volume,
// optionally placed in 3D: its distance to the listener attenuates it by a roll-off
// (logarithmic, linear or a custom curve) blended in by `spatialBlend`, and its side
// pans it. The playing state and position are kept here and advanced by the audio
// subsystem from real frame time, whether or not a sound device is open.
#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/rolloff_curve.h"
#include "engine/core/component.h"

namespace zen {

class AudioSystem;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// Authored by name ("Logarithmic", "Linear", "Custom") or by number (0, 1, 2).
template <>
struct FieldTraits<AudioRolloffMode> {
  static constexpr const char* kName = "AudioRolloffMode";
  static void Read(AudioRolloffMode& v, const Json& j, ReadContext& ctx);
  static Json Write(const AudioRolloffMode& v, WriteContext&);
  static void Copy(AudioRolloffMode& d, const AudioRolloffMode& s, CloneContext&) { d = s; }
};

class AudioSource final : public Component {
  ZEN_OBJECT(AudioSource, Component)
 public:
  AudioSource() = default;

  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // 0..1
  bool loop = false;
  bool playOnAwake = true;    // play when the source is enabled, if it has a clip
  float spatialBlend = 0.0f;  // 0: plain 2D; 1: fully attenuated and panned by position
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  RolloffCurve customRolloffCurve;  // time: distance in world units; value: volume factor
  float spread = 0.0f;              // degrees; 0 pans fully, 180 not at all, 360 inverts
  float dopplerLevel = 1.0f;        // stored for content; pitch shifting is not modelled

  // Starts `clip` from its beginning (also when it is already playing).
  void Play();
  void Stop();
  // Keeps the position; UnPause carries on from there.
  void Pause();
  void UnPause();

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }
  // Seconds into the clip; 0 when stopped.
  float time() const { return time_; }
  // Moves the play position (clamped into the clip).
  void SetTime(float seconds);

  // The roll-off factor at `distance` from the listener (0..1).
  float RolloffFactor(float distance) const;
  // The 3D part of the gain: the roll-off blended in by spatialBlend.
  float DistanceGain(float distance) const;
  // The mixer channel playing this source; -1 without one (stopped, or no device).
  int mixerChannel() const { return channel_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  AudioSystem* System() const;

  std::shared_ptr<AudioClip> playingClip_;
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  int channel_ = -1;
};

// Marks where sounds are heard from; put one on the main camera.
class AudioListener final : public Component {
  ZEN_OBJECT(AudioListener, Component)
 public:
  AudioListener() = default;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zen
