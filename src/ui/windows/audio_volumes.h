// The two volumes the settings window shows and changes, in one place: they go through the
// audio manager, so the music and the playing effects follow the sliders at once, and live
// in the settings store, which keeps them between runs. Without a manager (parts of the UI
// run on their own) they are read and written in the store alone.
#pragma once
#include "audio/audio_manager.h"
#include "save/settings.h"

namespace Vantrel::UI::Windows {

struct AudioVolumes {
  static float EffectsVolume() { return Store().EffectsVolume(); }
  static void SetEffectsVolume(float value) {
    if (auto* audio = Audio::AudioManager::Instance()) audio->SetEffectsVolume(value);
    else Store().SetEffectsVolume(value);
  }
  static float MusicVolume() { return Store().MusicVolume(); }
  static void SetMusicVolume(float value) {
    if (auto* audio = Audio::AudioManager::Instance()) audio->SetMusicVolume(value);
    else Store().SetMusicVolume(value);
  }

 private:
  static Vantrel::Save::Settings& Store() {
    if (!Vantrel::Save::Settings::Instance()) Vantrel::Save::Settings::Load();
    return *Vantrel::Save::Settings::Instance();
  }
};

}  // namespace Vantrel::UI::Windows
