// ButtonClickAudioEffect and ToggleAudioEffect.
#include "audio/ui_audio_effects.h"

#include "audio/audio_manager.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace Vantrel::Audio {

namespace {
// Plays one shared click effect when a button is pressed or a toggle is switched on. Each
// component finds its control in OnCreate, subscribes to that control's event and unsubscribes in
// OnDestroy. Both handlers end in PlayClick, which asks the manager for the effect by key and does
// nothing while there is no manager.
void PlayClick() {
  if (auto* manager = AudioManager::Instance()) manager->PlayAudio(ButtonClickAudioEffect::BUTTON_AUDIO_ID);
}
}  // namespace

ZEN_REGISTER(ButtonClickAudioEffect, "Vantrel.Audio.ButtonClickAudioEffect") {
  // Not serialized, because OnCreate looks the button up again.
  t.Field("_button", &ButtonClickAudioEffect::_button, zen::kPrivate | zen::kNotSerialized);
}

void ButtonClickAudioEffect::OnCreate() {
  _button = zen::Ref<zen::Button>(GetComponent<zen::Button>());
  if (!_button) {
    zen::LogError("audio", "ButtonClickAudioEffect on '{}' has no Button beside it; it stays silent",
                  gameObject().name());
    return;
  }
  _button->onClick.Subscribe(this, &ButtonClickAudioEffect::PlayAudio);
}

void ButtonClickAudioEffect::OnDestroy() {
  // The reference is empty when no button was found or it has been destroyed, and then there is no
  // event to leave.
  if (_button) _button->onClick.Unsubscribe(this, &ButtonClickAudioEffect::PlayAudio);
}

void ButtonClickAudioEffect::PlayAudio() { PlayClick(); }

ZEN_REGISTER(ToggleAudioEffect, "Vantrel.Audio.ToggleAudioEffect") {
  t.Field("_toggle", &ToggleAudioEffect::_toggle, zen::kPrivate | zen::kNotSerialized);
}

void ToggleAudioEffect::OnCreate() {
  _toggle = zen::Ref<zen::Toggle>(GetComponent<zen::Toggle>());
  if (!_toggle) {
    zen::LogError("audio", "ToggleAudioEffect on '{}' has no Toggle beside it; it stays silent", gameObject().name());
    return;
  }
  // The handler gets the new state as its argument and filters on it, so the subscription itself
  // covers both directions.
  _toggle->onValueChanged.Subscribe(this, &ToggleAudioEffect::PlayAudio);
}

void ToggleAudioEffect::OnDestroy() {
  if (_toggle) _toggle->onValueChanged.Unsubscribe(this, &ToggleAudioEffect::PlayAudio);
}

void ToggleAudioEffect::PlayAudio(bool arg) {
  if (arg) PlayClick();
}

}  // namespace Vantrel::Audio
