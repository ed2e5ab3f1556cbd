// The two volumes the settings window shows and changes, in one place: they live in the
// settings store, which keeps them between runs.
#pragma once
#include "save/settings.h"

namespace Vantrel::UI::Windows {

struct AudioVolumes {
  static float EffectsVolume() { return Store().EffectsVolume(); }
  static void SetEffectsVolume(float value) { Store().SetEffectsVolume(value); }
  static float MusicVolume() { return Store().MusicVolume(); }
  static void SetMusicVolume(float value) { Store().SetMusicVolume(value); }

 private:
  static Vantrel::Save::Settings& Store() {
    if (!Vantrel::Save::Settings::Instance()) Vantrel::Save::Settings::Load();
    return *Vantrel::Save::Settings::Instance();
  }
};

}  // namespace Vantrel::UI::Windows
