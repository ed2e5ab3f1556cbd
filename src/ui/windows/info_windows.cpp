// SettingsWindow, HowToPlayWindow and CreditsWindow.
#include "ui/windows/info_windows.h"

#include "audio/audio_manager.h"
#include "save/level_manager.h"
#include "save/settings.h"
#include "ui/controls_text.h"
#include "ui/windows/base/errors.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/button_wiring.h"
#include "ui/windows/required_field.h"

using Vantrel::UI::Windows::CreditsWindow;
using Vantrel::UI::Windows::HowToPlayWindow;
using Vantrel::UI::Windows::SettingsWindow;

// Runs three windows that follow one pattern: OnCreate wires the buttons, OpenBehaviour fills in
// what the window shows and pauses the running level, CloseBehaviour lifts the pause, and the back
// button asks the windows manager to go back. The pause goes through RuntimeLevelManager, so the
// windows hold no pause state of their own. Settings also passes values both ways: opening copies
// the volumes from the AudioManager to the sliders, and moving a slider writes its value straight
// back. Closing it saves the settings.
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
  t.Field("_controls", &HowToPlayWindow::_controls, zen::kPrivate);
}
ZEN_REGISTER(CreditsWindow, "Vantrel.UI.Windows.CreditsWindow") {
  t.Field("_backButton", &CreditsWindow::_backButton, zen::kPrivate);
}

namespace Vantrel::UI::Windows {

namespace {
using Vantrel::Save::RuntimeLevelManager;

void SetPaused(bool value) { RuntimeLevelManager::Instance().SetIsPaused(value); }

// Looks the manager up on each call instead of keeping a pointer, and turns a null instance into
// an exception, so callers can use the reference without a check of their own.
Vantrel::Audio::AudioManager& Audio() {
  Vantrel::Audio::AudioManager* audio = Vantrel::Audio::AudioManager::Instance();
  if (!audio) throw Base::NullReferenceError("AudioManager.Instance is not set.");
  return *audio;
}

}  // namespace

// ---- SettingsWindow ------------------------------------------------------------------------------
void SettingsWindow::OnCreate() {
  // The buttons are optional, so a layout may leave some out and still be created.
  WireOptional(_howToPlay.get(), this, &SettingsWindow::HowToPlayButtonBehaviour);
  WireOptional(_credits.get(), this, &SettingsWindow::CreditsWindowButton);
  WireOptional(_back.get(), this, &SettingsWindow::BackButtonBehaviour);
  WireOptional(_removeAds.get(), this, &SettingsWindow::RemoveAds);
  // A missing slider is skipped here but not in OpenBehaviour, which requires both: such a window
  // can be created but throws when it is opened.
  if (zen::Slider* slider = _audioVolume.get())
    slider->onValueChanged.Subscribe(this, &SettingsWindow::UpdateEffectsVolume);
  if (zen::Slider* slider = _musicVolume.get())
    slider->onValueChanged.Subscribe(this, &SettingsWindow::UpdateMusicVolume);
  WindowBase::OnCreate();
}

// The sliders are set from the manager on every opening, so they also show volumes changed
// elsewhere since the last one. Pausing comes last: if a slider or the AudioManager is missing,
// the exception leaves before the level has been paused.
void SettingsWindow::OpenBehaviour(const Base::WindowArgs& args) {
  Require(_audioVolume, "SettingsWindow", "_audioVolume").SetValue(Audio().EffectsVolume());
  Require(_musicVolume, "SettingsWindow", "_musicVolume").SetValue(Audio().MusicVolume());
  WindowBase::OpenBehaviour(args);
  SetPaused(true);
}

void SettingsWindow::CloseBehaviour() {
  SetPaused(false);
  // Slider moves only change the AudioManager, and this window saves once, on closing, rather than
  // at every step of a drag.
  Vantrel::Save::Settings::Save();
  WindowBase::CloseBehaviour();
}

void SettingsWindow::UpdateEffectsVolume(float value) { Audio().SetEffectsVolume(value); }
void SettingsWindow::UpdateMusicVolume(float value) { Audio().SetMusicVolume(value); }
// Opened through the manager, like the credits below, so that Back has a window to return from.
void SettingsWindow::HowToPlayButtonBehaviour() { Base::WindowsManager::Controller().Open<HowToPlayWindow>(); }
void SettingsWindow::CreditsWindowButton() { Base::WindowsManager::Controller().Open<CreditsWindow>(); }
void SettingsWindow::BackButtonBehaviour() { Base::WindowsManager::Controller().Back(); }

// ---- HowToPlayWindow -----------------------------------------------------------------------------
void HowToPlayWindow::OnCreate() {
  WireOptional(_back.get(), this, &HowToPlayWindow::BackButtonBehaviour);
  WindowBase::OnCreate();
}

// The controls text is rebuilt on every opening and is in place before the base class opens the
// window. Without a _controls label the window still opens and pauses.
void HowToPlayWindow::OpenBehaviour(const Base::WindowArgs& args) {
  // The keys may have been changed since the last time.
  if (zen::Text* controls = _controls.get()) controls->SetText(ControlsText());
  WindowBase::OpenBehaviour(args);
  SetPaused(true);
}

// Undoes the pause set by OpenBehaviour; the two must stay paired, or the level would remain
// paused after the window has gone.
void HowToPlayWindow::CloseBehaviour() {
  SetPaused(false);
  WindowBase::CloseBehaviour();
}

void HowToPlayWindow::BackButtonBehaviour() { Base::WindowsManager::Controller().Back(); }

// ---- CreditsWindow -------------------------------------------------------------------------------
void CreditsWindow::OnCreate() {
  WireOptional(_backButton.get(), this, &CreditsWindow::BackButtonBehaviour);
  WindowBase::OnCreate();
}

// Nothing is filled in here, as this window has no field but its back button; opening only adds
// the pause that CloseBehaviour lifts.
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
