// The two players behind the audio manager: MusicPlayer, the looping music source at a
// tenth of the music volume, and AudioSourceObject, one effect that outlives a scene
// change, follows the effects volume while it plays and goes when its clip has ended.
#pragma once
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"

namespace Vantrel::Audio {

class MusicPlayer final : public zen::Behaviour {
  ZEN_OBJECT(MusicPlayer, zen::Behaviour)
 public:
  static constexpr float MUSIC_VOLUME_SCALE = 0.1f;

  void SetVolume(float volume);
  // Starts `clip` from its beginning, also when it is the one already playing.
  void Play(std::shared_ptr<zen::AudioClip> clip);

  zen::AudioSource* source() const { return _audioSource.get(); }
  void OnCreate() override;

 private:
  zen::Ref<zen::AudioSource> _audioSource;
};

class AudioSourceObject final : public zen::Behaviour {
  ZEN_OBJECT(AudioSourceObject, zen::Behaviour)
 public:
  void SetClip(std::shared_ptr<zen::AudioClip> clip, float volume);

  zen::AudioSource* source() const { return _source.get(); }
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void UpdateVolume(float volume);
  zen::Routine DestroyWhenDone(float seconds);

  zen::Ref<zen::AudioSource> _source;
  bool _subscribed = false;
};

}  // namespace Vantrel::Audio
