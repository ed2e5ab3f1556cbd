// The process-wide audio manager: made by a start-up hook after the settings are loaded,
// it owns the "Music player" object that survives scene loads, switches the track when a
// scene has loaded, plays effects by key in "Source" objects and carries the two volumes,
// which live in the settings store.
#pragma once
#include <memory>
#include <string_view>

#include "audio/audio_configuration.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace zen {
class Scene;
}

namespace Vantrel::Audio {

class MusicPlayer;

class AudioManager final {
  ZEN_RECORD(AudioManager)
 public:
  // The manager of the running engine; null before InitializeManager (or once the engine
  // it was made in has ended, as between tests).
  static AudioManager* Instance();
  // Start-up hook, before the first scene loads and after Settings.Load.
  static void InitializeManager();

  float MusicVolume() const;
  void SetMusicVolume(float value);
  float EffectsVolume() const;
  void SetEffectsVolume(float value);

  // Plays the effect registered under `key`; an unknown key plays nothing.
  void PlayAudio(std::string_view key);

  // The manager's music player (empty if its object has been destroyed).
  MusicPlayer* musicPlayer() const { return _musicPlayer.get(); }
  static AudioConfiguration* configuration() { return _audioConfiguration.get(); }
  // Drops the manager and its configuration, as at process start.
  static void ResetClassState() {
    _instance.reset();
    _audioConfiguration.reset();
  }

  zen::Event<float> OnMusicVolumeChange;
  zen::Event<float> OnEffectsVolumeChange;

 private:
  AudioManager();
  void Initialize();
  void ChangeMusic(zen::Scene& scene);
  static void LoadConfiguration();

  static std::unique_ptr<AudioManager> _instance;
  static std::shared_ptr<AudioConfiguration> _audioConfiguration;
  zen::Ref<MusicPlayer> _musicPlayer;
  // Expires with the engine the manager was made in.
  std::weak_ptr<void> _engineLife;
};

}  // namespace Vantrel::Audio
