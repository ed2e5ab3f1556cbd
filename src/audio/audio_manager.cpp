// AudioManager: start-up, the music switch on scene loads, effects by key and the volumes.
#include "audio/audio_manager.h"

#include <stdexcept>

#include "audio/players.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "save/settings.h"

namespace Vantrel::Audio {

using Vantrel::Save::Settings;

// Creates the single audio manager, keeps one music object alive across scenes, and turns scene
// loads and effect keys into playing clips. InitializeManager builds the instance, then its
// player, then loads the configuration; afterwards ChangeMusic and PlayAudio look their clips up
// in that static configuration. Volumes are not stored here: the getters read the settings store,
// and the setters write it before raising the change event that players listen to.
std::unique_ptr<AudioManager> AudioManager::_instance;
std::shared_ptr<AudioConfiguration> AudioManager::_audioConfiguration;

namespace {
// Lives in the engine's own storage, so a manager can tell that its engine has ended.
struct EngineLife {
  std::shared_ptr<int> token = std::make_shared<int>(0);
};

Settings& CurrentSettings() {
  Settings* settings = Settings::Instance();
  // Every volume getter and setter goes through here, so each of them throws while the settings
  // are not loaded.
  if (!settings) throw std::logic_error("the audio volumes were used before Settings.Load ran");
  return *settings;
}
}  // namespace

ZEN_REGISTER(AudioManager, "Vantrel.Audio.AudioManager") {
  t.Property("MusicVolume", &AudioManager::MusicVolume, &AudioManager::SetMusicVolume)
      .Property("EffectsVolume", &AudioManager::EffectsVolume, &AudioManager::SetEffectsVolume);
}

AudioManager* AudioManager::Instance() {
  // An instance left over from an ended engine is dropped on the next call, together with its
  // configuration, so callers get null.
  if (_instance && _instance->_engineLife.expired()) {
    _instance.reset();
    _audioConfiguration.reset();
  }
  return _instance.get();
}

void AudioManager::InitializeManager() {
  // Calling Instance() rather than testing _instance clears a manager of an ended engine first, so
  // it cannot block a new one.
  if (Instance()) return;
  _instance.reset(new AudioManager());
  _instance->Initialize();
  LoadConfiguration();
}

AudioManager::AudioManager() {
  OnMusicVolumeChange.Subscribe([](float) {});
  OnEffectsVolumeChange.Subscribe([](float) {});
  zen::Engine& engine = zen::Engine::Current();
  // Held through a weak_ptr, so the manager does not keep the token alive itself.
  _engineLife = engine.Service<EngineLife>().token;
  engine.sceneLoaded().Subscribe(this, &AudioManager::ChangeMusic);
}

void AudioManager::Initialize() {
  zen::SceneObject* holder = zen::SceneObject::Create("Music player");
  MusicPlayer* player = holder->AddComponent<MusicPlayer>();
  _musicPlayer = zen::Ref<MusicPlayer>(player);
  // The event reports only later changes, so the stored volume is applied once by hand.
  player->SetVolume(MusicVolume());
  // The lambda holds a Ref and tests it, so a change after the player's destruction is ignored.
  OnMusicVolumeChange.Subscribe([ref = _musicPlayer](float volume) {
    if (ref) ref->SetVolume(volume);
  });
  zen::DontDestroyOnLoad(holder);
}

void AudioManager::LoadConfiguration() {
  // After a failed load this stays null, which ChangeMusic and PlayAudio take as silence.
  _audioConfiguration.reset();
  try {
    _audioConfiguration = zen::Resources::Load<AudioConfiguration>(AudioConfiguration::RESOURCE_PATH);
  } catch (const std::exception& e) {
    zen::LogError("audio", "the data asset '{}' cannot be used, music and effects stay silent: {}",
                  AudioConfiguration::RESOURCE_PATH, e.what());
    return;
  }
  if (!_audioConfiguration)
    zen::LogError("audio", "no data asset at resource path '{}'; music and effects stay silent",
                  AudioConfiguration::RESOURCE_PATH);
}

void AudioManager::ChangeMusic(zen::Scene& scene) {
  if (!_audioConfiguration) return;
  auto clip = _audioConfiguration->GetMusic(scene.name());
  // A scene without a track of its own leaves the current music running.
  if (clip && _musicPlayer) _musicPlayer->Play(std::move(clip));
}

float AudioManager::MusicVolume() const { return CurrentSettings().MusicVolume(); }

void AudioManager::SetMusicVolume(float value) {
  Settings& settings = CurrentSettings();
  if (value == settings.MusicVolume()) return;
  settings.SetMusicVolume(value);
  OnMusicVolumeChange(value);
}

float AudioManager::EffectsVolume() const { return CurrentSettings().EffectsVolume(); }

void AudioManager::SetEffectsVolume(float value) {
  Settings& settings = CurrentSettings();
  if (value == settings.EffectsVolume()) return;
  settings.SetEffectsVolume(value);
  OnEffectsVolumeChange(value);
}

void AudioManager::PlayAudio(std::string_view key) {
  if (!_audioConfiguration) return;
  auto clip = _audioConfiguration->GetClip(key);
  if (!clip) return;
  zen::SceneObject* holder = zen::SceneObject::Create("Source");
  // Each call makes its own object, so effects can overlap.
  holder->AddComponent<AudioSourceObject>()->SetClip(std::move(clip), EffectsVolume());
}

}  // namespace Vantrel::Audio
