// GameplayUIBinder.
#include "ui/gameplay_ui_binder.h"

#include "save/level_manager.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/game_over_window.h"

using Vantrel::UI::GameplayUIBinder;

// Listens for the end of a level from creation to destruction and answers by starting a routine,
// which waits if asked to and then hands the result to the window as its only argument.
ZEN_REGISTER(GameplayUIBinder, "Vantrel.UI.GameplayUIBinder") {}

namespace Vantrel::UI {

void GameplayUIBinder::OnCreate() {
  Save::RuntimeLevelManager::Instance().OnLevelFinish.Subscribe(this, &GameplayUIBinder::OpenGameOverWindow);
}

void GameplayUIBinder::OnDestroy() {
  Save::RuntimeLevelManager::Instance().OnLevelFinish.Unsubscribe(this, &GameplayUIBinder::OpenGameOverWindow);
}

void GameplayUIBinder::OpenGameOverWindow(const Save::LevelData& result) {
  StartRoutine(OpenAfter(result, result.isSucceeded ? WIN_DELAY : 0.0f));
}

// Takes the result by value: the routine can outlive the event call that supplied the reference,
// and the copy stays valid across the wait.
zen::Routine GameplayUIBinder::OpenAfter(Save::LevelData result, float delay) {
  // Real time, so that a paused or slowed game does not hold the result back.
  if (delay != 0.0f) co_await zen::wait_real(delay);
  Windows::Base::WindowsManager::Controller().Open<Windows::GameOverWindow>(Windows::Base::Args(result));
}

}  // namespace Vantrel::UI
