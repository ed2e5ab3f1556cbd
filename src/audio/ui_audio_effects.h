// Behaviours that give buttons and toggles their click sound: a button clicks on every
// press, a toggle only when it is switched on.
#pragma once
#include "engine/core/component.h"
#include "engine/ui/selectable.h"

namespace Vantrel::Audio {

class ButtonClickAudioEffect final : public zen::Behaviour {
  ZEN_OBJECT(ButtonClickAudioEffect, zen::Behaviour)
 public:
  static constexpr const char* BUTTON_AUDIO_ID = "ButtonClick";

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void PlayAudio();
  zen::Ref<zen::Button> _button;
};

class ToggleAudioEffect final : public zen::Behaviour {
  ZEN_OBJECT(ToggleAudioEffect, zen::Behaviour)
 public:
  static constexpr const char* BUTTON_AUDIO_ID = "ButtonClick";

  void OnCreate() override;
  void OnDestroy() override;

 private:
  void PlayAudio(bool arg);
  zen::Ref<zen::Toggle> _toggle;
};

}  // namespace Vantrel::Audio
