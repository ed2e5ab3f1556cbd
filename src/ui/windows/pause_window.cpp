// PauseWindow.
#include "ui/windows/pause_window.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/input/actions.h"
#include "engine/input/input.h"
#include "save/level_manager.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/button_wiring.h"
#include "ui/windows/info_windows.h"
#include "ui/windows/load_window.h"

using Vantrel::UI::Windows::PauseWindow;

ZEN_REGISTER(PauseWindow, "Vantrel.UI.Windows.PauseWindow") {
  t.Field("_howToPlay", &PauseWindow::_howToPlay, zen::kPrivate);
  t.Field("_settings", &PauseWindow::_settings, zen::kPrivate);
  t.Field("_restart", &PauseWindow::_restart, zen::kPrivate);
  t.Field("_play", &PauseWindow::_play, zen::kPrivate);
  t.Field("_menu", &PauseWindow::_menu, zen::kPrivate);
  t.Method("PlayButtonBehaviour", &PauseWindow::PlayButtonBehaviour);
  t.Method("MenuButtonBehaviour", &PauseWindow::MenuButtonBehaviour);
}

namespace Vantrel::UI::Windows {

namespace {
// The overlay comes with the menu scene; a level started straight into (from the command
// line) has none, and then the menu simply loads without it.
void SetOverlayShown(bool shown) {
  LoadWindow* overlay = LoadWindow::Instance();
  if (!overlay) {
    zen::LogWarning("ui", "no loading overlay: the menu scene was not loaded in this run");
    return;
  }
  overlay->gameObject().SetActive(shown);
}
}  // namespace

void PauseWindow::OnCreate() {
  WindowBase::OnCreate();
  WireOptional(_howToPlay.get(), this, &PauseWindow::HowToPlayButtonBehaviour);
  WireOptional(_settings.get(), this, &PauseWindow::SettingsButtonBehaviour);
  WireOptional(_restart.get(), this, &PauseWindow::RestartButtonBehaviour);
  WireOptional(_play.get(), this, &PauseWindow::PlayButtonBehaviour);
  WireOptional(_menu.get(), this, &PauseWindow::MenuButtonBehaviour);
}

void PauseWindow::OpenBehaviour(const Base::WindowArgs& args) {
  WindowBase::OpenBehaviour(args);
  Save::RuntimeLevelManager::Instance().SetIsPaused(true);
  _openedFrame = zen::Time::frameCount();
}

void PauseWindow::CloseBehaviour() {
  Save::RuntimeLevelManager::Instance().SetIsPaused(false);
  WindowBase::CloseBehaviour();
}

void PauseWindow::OnUpdate() {
  // Escape goes back to the level, except in the frame whose Escape opened this window.
  if (_openedFrame != zen::Time::frameCount() && zen::Actions::Pressed(zen::InputAction::Cancel)) PlayButtonBehaviour();
}

void PauseWindow::HowToPlayButtonBehaviour() { Base::WindowsManager::Controller().Open<HowToPlayWindow>(); }

void PauseWindow::SettingsButtonBehaviour() { Base::WindowsManager::Controller().Open<SettingsWindow>(); }

void PauseWindow::RestartButtonBehaviour() { Save::RuntimeLevelManager::Instance().Restart(); }

void PauseWindow::PlayButtonBehaviour() { Base::WindowsManager::Controller().Back(); }

void PauseWindow::MenuButtonBehaviour() {
  // The finish opens the game-over window at once (a failed level has no delay), which
  // requests the video; the overlay then closes that window while the menu loads.
  Save::RuntimeLevelManager::Instance().FinishCurrentLevel(false);
  SetOverlayShown(true);
  zen::SceneManager::LoadSceneAsync("_MainMenu", [] { SetOverlayShown(false); });
}

}  // namespace Vantrel::UI::Windows
