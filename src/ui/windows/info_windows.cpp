// SettingsWindow, HowToPlayWindow and CreditsWindow.
#include "ui/windows/info_windows.h"

#include "save/level_manager.h"
#include "save/settings.h"
#include "ui/windows/audio_volumes.h"
#include "ui/windows/base/errors.h"
#include "ui/windows/base/windows_manager.h"

using Vantrel::UI::Windows::CreditsWindow;
using Vantrel::UI::Windows::HowToPlayWindow;
using Vantrel::UI::Windows::SettingsWindow;

ZEN_REGISTER(SettingsWindow, "Vantrel.UI.Windows.SettingsWindow") {
  t.Field("_audioVolume", &SettingsWindow::_audioVolume, zen::kPrivate);
  t.Field("_musicVolume", &SettingsWindow::_musicVolume, zen::kPrivate);
  t.Field("_howToPlay", &SettingsWindow::_howToPlay, zen::kPrivate);
  t.Field("_removeAds", &SettingsWindow::_removeAds, zen::kPrivate);
  t.Field("_credits", &SettingsWindow::_credits, zen::kPrivate);
  t.Field("_back", &SettingsWindow::_back, zen::kPrivate);
}
ZEN_REGISTER(HowToPlayWindow, "Vantrel.UI.Windows.HowToPlayWindow") {
  t.Field("_back", &HowToPlayWindow::_back, zen::kPrivate);
}
ZEN_REGISTER(CreditsWindow, "Vantrel.UI.Windows.CreditsWindow") {
  t.Field("_backButton", &CreditsWindow::_backButton, zen::kPrivate);
}

namespace Vantrel::UI::Windows {

namespace {
using Vantrel::Save::RuntimeLevelManager;

void SetPaused(bool value) { RuntimeLevelManager::Instance().SetIsPaused(value); }

template <class W>
void Wire(zen::Button* button, W* window, void (W::*handler)()) {
  if (button) button->onClick.Subscribe(window, handler);
}

zen::Slider& Required(const zen::Ref<zen::Slider>& slider, const char* field) {
  if (!slider) throw Base::NullReferenceError(std::string("SettingsWindow.") + field + " is not set.");
  return *slider;
}
}  // namespace

// ---- SettingsWindow ------------------------------------------------------------------------------
void SettingsWindow::OnCreate() {
  Wire(_howToPlay.get(), this, &SettingsWindow::HowToPlayButtonBehaviour);
  Wire(_credits.get(), this, &SettingsWindow::CreditsWindowButton);
  Wire(_back.get(), this, &SettingsWindow::BackButtonBehaviour);
  Wire(_removeAds.get(), this, &SettingsWindow::RemoveAds);
  if (zen::Slider* slider = _audioVolume.get()) slider->onValueChanged.Subscribe(this, &SettingsWindow::UpdateEffectsVolume);
  if (zen::Slider* slider = _musicVolume.get()) slider->onValueChanged.Subscribe(this, &SettingsWindow::UpdateMusicVolume);
  WindowBase::OnCreate();
}

void SettingsWindow::OpenBehaviour(const Base::WindowArgs& args) {
  Required(_audioVolume, "_audioVolume").SetValue(AudioVolumes::EffectsVolume());
  Required(_musicVolume, "_musicVolume").SetValue(AudioVolumes::MusicVolume());
  WindowBase::OpenBehaviour(args);
  SetPaused(true);
}

void SettingsWindow::CloseBehaviour() {
  SetPaused(false);
  Vantrel::Save::Settings::Save();
  WindowBase::CloseBehaviour();
}

void SettingsWindow::UpdateEffectsVolume(float value) { AudioVolumes::SetEffectsVolume(value); }
void SettingsWindow::UpdateMusicVolume(float value) { AudioVolumes::SetMusicVolume(value); }
void SettingsWindow::HowToPlayButtonBehaviour() { Base::WindowsManager::Controller().Open<HowToPlayWindow>(); }
void SettingsWindow::CreditsWindowButton() { Base::WindowsManager::Controller().Open<CreditsWindow>(); }
void SettingsWindow::BackButtonBehaviour() { Base::WindowsManager::Controller().Back(); }

// ---- HowToPlayWindow -----------------------------------------------------------------------------
void HowToPlayWindow::OnCreate() {
  Wire(_back.get(), this, &HowToPlayWindow::BackButtonBehaviour);
  WindowBase::OnCreate();
}

void HowToPlayWindow::OpenBehaviour(const Base::WindowArgs& args) {
  WindowBase::OpenBehaviour(args);
  SetPaused(true);
}

void HowToPlayWindow::CloseBehaviour() {
  SetPaused(false);
  WindowBase::CloseBehaviour();
}

void HowToPlayWindow::BackButtonBehaviour() { Base::WindowsManager::Controller().Back(); }

// ---- CreditsWindow -------------------------------------------------------------------------------
void CreditsWindow::OnCreate() {
  Wire(_backButton.get(), this, &CreditsWindow::BackButtonBehaviour);
  WindowBase::OnCreate();
}

void CreditsWindow::OpenBehaviour(const Base::WindowArgs& args) {
  SetPaused(true);
  WindowBase::OpenBehaviour(args);
}

void CreditsWindow::CloseBehaviour() {
  WindowBase::CloseBehaviour();
  SetPaused(false);
}

void CreditsWindow::BackButtonBehaviour() { Base::WindowsManager::Controller().Back(); }

}  // namespace Vantrel::UI::Windows
