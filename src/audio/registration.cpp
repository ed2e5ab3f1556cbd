// The game audio layer's registered types and start-up hook.
#include "audio/registration.h"

#include <mutex>

#include "audio/audio_configuration.h"
#include "audio/audio_manager.h"
#include "audio/players.h"
#include "audio/ui_audio_effects.h"
#include "engine/core/startup.h"

namespace Vantrel::Audio {

void RegisterAudioTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    zen::RegisterTypes<AudioConfigurationItem, AudioConfiguration, AudioManager, MusicPlayer, AudioSourceObject,
                       ButtonClickAudioEffect, ToggleAudioEffect>();

    // After the settings store (40), whose volumes the manager reads while it initialises.
    zen::StartupHooks::Register(zen::StartupPhase::BeforeSceneLoad, 50, "AudioManager.InitializeManager",
                                &AudioManager::InitializeManager);
  });
}

}  // namespace Vantrel::Audio
