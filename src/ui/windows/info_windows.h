// The windows that open on top of the level list and of the pause window: settings (the
// two volume sliders), how-to-play and credits. Each pauses the game while it is open.
#pragma once
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui/windows/base/window_base.h"

namespace Vantrel::UI::Windows {

class SettingsWindow final : public Base::WindowBase {
  ZEN_OBJECT(SettingsWindow, Base::WindowBase)
 public:
  void UpdateEffectsVolume(float value);
  void UpdateMusicVolume(float value);
  void HowToPlayButtonBehaviour();
  void CreditsWindowButton();
  void BackButtonBehaviour();
  void RemoveAds() {}

  // Authored; the buttons are optional, the sliders are used on every opening.
  zen::Ref<zen::Slider> _audioVolume;
  zen::Ref<zen::Slider> _musicVolume;
  zen::Ref<zen::Button> _howToPlay;
  zen::Ref<zen::Button> _removeAds;
  zen::Ref<zen::Button> _credits;
  zen::Ref<zen::Button> _back;
  zen::Button* BackButton() const override { return _back.get(); }

 protected:
  void OnCreate() override;
  void OpenBehaviour(const Base::WindowArgs& args) override;
  void CloseBehaviour() override;
};

class HowToPlayWindow final : public Base::WindowBase {
  ZEN_OBJECT(HowToPlayWindow, Base::WindowBase)
 public:
  void BackButtonBehaviour();

  zen::Ref<zen::Button> _back;    // authored
  zen::Ref<zen::Text> _controls;  // authored, optional: filled with the player's controls
  zen::Button* BackButton() const override { return _back.get(); }

 protected:
  void OnCreate() override;
  void OpenBehaviour(const Base::WindowArgs& args) override;
  void CloseBehaviour() override;
};

class CreditsWindow final : public Base::WindowBase {
  ZEN_OBJECT(CreditsWindow, Base::WindowBase)
 public:
  void BackButtonBehaviour();

  zen::Ref<zen::Button> _backButton;  // authored
  zen::Button* BackButton() const override { return _backButton.get(); }

 protected:
  void OnCreate() override;
  void OpenBehaviour(const Base::WindowArgs& args) override;
  void CloseBehaviour() override;
};

}  // namespace Vantrel::UI::Windows
