// MusicPlayer and AudioSourceObject.
#include "audio/players.h"

#include "audio/audio_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"

namespace Vantrel::Audio {

// Wraps the engine's audio source in two components: a music player with one reusable source, and
// an effect that destroys its own object when its clip is over. The manager pushes the music
// volume in, while SetClip starts an effect, schedules its end and subscribes it to the effects
// volume until OnDestroy.
ZEN_REGISTER(MusicPlayer, "Vantrel.Audio.MusicPlayer") {
  t.Field("_audioSource", &MusicPlayer::_audioSource, zen::kPrivate);
}

void MusicPlayer::OnCreate() {
  // A source that is already set is kept, and one found on the object keeps its own loop setting;
  // only a newly added source is made to loop.
  if (_audioSource) return;
  auto* source = gameObject().GetComponent<zen::AudioSource>();
  if (!source) {
    source = gameObject().AddComponent<zen::AudioSource>();
    source->loop = true;
  }
  _audioSource = zen::Ref<zen::AudioSource>(source);
}

void MusicPlayer::SetVolume(float volume) {
  // A music volume of 0.5 reaches the source as 0.05.
  if (_audioSource) _audioSource->volume = volume * MUSIC_VOLUME_SCALE;
}

void MusicPlayer::Play(std::shared_ptr<zen::AudioClip> clip) {
  if (!_audioSource) return;
  _audioSource->clip = std::move(clip);
  _audioSource->Play();
}

ZEN_REGISTER(AudioSourceObject, "Vantrel.Audio.AudioSourceObject") {
  t.Field("_source", &AudioSourceObject::_source, zen::kPrivate);
}

void AudioSourceObject::OnCreate() { zen::DontDestroyOnLoad(&gameObject()); }

void AudioSourceObject::SetClip(std::shared_ptr<zen::AudioClip> clip, float volume) {
  auto* source = gameObject().AddComponent<zen::AudioSource>();
  // Read before the clip is moved away on the next line; a null clip counts as 0 seconds.
  float length = clip ? clip->length() : 0.0f;
  source->clip = std::move(clip);
  source->volume = volume;
  source->Play();
  _source = zen::Ref<zen::AudioSource>(source);
  // The sound runs on real time (a paused game keeps its clicks), so its end does too.
  StartRoutine(DestroyWhenDone(length));
  // The flag stops a repeated SetClip from subscribing twice.
  if (auto* manager = AudioManager::Instance(); manager && !_subscribed) {
    manager->OnEffectsVolumeChange.Subscribe(this, &AudioSourceObject::UpdateVolume);
    _subscribed = true;
  }
}

zen::Routine AudioSourceObject::DestroyWhenDone(float seconds) {
  co_await zen::wait_real(seconds);
  zen::Destroy(&gameObject());
}

void AudioSourceObject::UpdateVolume(float volume) {
  if (_source) _source->volume = volume;
}

void AudioSourceObject::OnDestroy() {
  if (!_subscribed) return;
  if (auto* manager = AudioManager::Instance())
    manager->OnEffectsVolumeChange.Unsubscribe(this, &AudioSourceObject::UpdateVolume);
  _subscribed = false;
}

}  // namespace Vantrel::Audio
