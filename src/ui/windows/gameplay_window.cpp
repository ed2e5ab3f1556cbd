// GameplayWindow: subscribes to the level it shows while it is open, and only then.
#include "ui/windows/gameplay_window.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/actions.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/ui/ui_tweens.h"
#include "save/level_manager.h"
#include "ui/windows/base/errors.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/pause_window.h"
#include "ui/windows/required_field.h"

using Vantrel::UI::Windows::GameplayWindow;

ZEN_REGISTER(GameplayWindow, "Vantrel.UI.Windows.GameplayWindow") {
  t.Field("_fuelText", &GameplayWindow::_fuelText, zen::kPrivate);
  t.Field("_energyLabel", &GameplayWindow::_energyLabel, zen::kPrivate);
  t.Field("_planetName", &GameplayWindow::_planetName, zen::kPrivate);
  t.Field("_scoreText", &GameplayWindow::_scoreText, zen::kPrivate);
  t.Field("_scoreAddText", &GameplayWindow::_scoreAddText, zen::kPrivate);
  t.Field("_pauseButton", &GameplayWindow::_pauseButton, zen::kPrivate);
  t.Field("_starsOutput", &GameplayWindow::_starsOutput, zen::kPrivate);
  t.Field("_fuelGauge", &GameplayWindow::_fuelGauge, zen::kPrivate);
  t.Method("PauseButtonBehaviour", &GameplayWindow::PauseButtonBehaviour);
}

namespace Vantrel::UI::Windows {

namespace {
constexpr float kFlashIn = 0.1f, kFlashHold = 0.5f, kFlashOut = 0.1f;

// Truncation toward zero, as the gauge shows whole units.
long long Whole(float value) {
  if (std::isnan(value)) return 0;
  return static_cast<long long>(std::clamp(std::trunc(static_cast<double>(value)), -9.0e18, 9.0e18));
}
}  // namespace

void GameplayWindow::OnCreate() {
  WindowBase::OnCreate();
  Require(_pauseButton, "GameplayWindow", "_pauseButton").onClick.Subscribe([this] { PauseButtonBehaviour(); });
}

void GameplayWindow::OpenBehaviour(const Base::WindowArgs& args) {
  // A won level ends as the ship takes off, two seconds before its result shows; a player
  // who pauses and plays on in between sees that level's last values until then.
  if (auto running = Save::RuntimeLevelManager::Instance().Current()) _current = running;
  if (!_current) throw Base::NullReferenceError("GameplayWindow opened with no level running.");
  _current->OnFuelChange.Subscribe(this, &GameplayWindow::UpdateFuelCount);
  _current->OnPickUp.Subscribe(this, &GameplayWindow::ShowEnergyPickUp);
  _current->OnScoreChange.Subscribe(this, &GameplayWindow::UpdateScoreText);
  _subscribed = true;  // from here a missing label that throws still leaves them to undo
  _shownScore = _current->Score();
  Require(_scoreText, "GameplayWindow", "_scoreText").SetText(fmt::format("Credits: {0}", _shownScore));
  Require(_starsOutput, "GameplayWindow", "_starsOutput").ShowStars(_current->StarsCount());
  Require(_planetName, "GameplayWindow", "_planetName").SetText(fmt::format("Planet {0}", _current->Index() + 1));
  UpdateFuelCount(_current->Fuel());
  WindowBase::OpenBehaviour(args);
  // Losing focus or going to the background pauses the game while it is being played.
  _focusSubscription = zen::Application::pauseChanged().Subscribe([this](bool paused) { OnApplicationPause(paused); });
  _openedFrame = zen::Time::frameCount();
}

void GameplayWindow::CloseBehaviour() {
  Unsubscribe();
  WindowBase::CloseBehaviour();
}

void GameplayWindow::OnDestroy() {
  // A scene change may destroy the window while it is open; nothing may call it afterwards.
  Unsubscribe();
}

void GameplayWindow::Unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  _current->OnFuelChange.Unsubscribe(this, &GameplayWindow::UpdateFuelCount);
  _current->OnPickUp.Unsubscribe(this, &GameplayWindow::ShowEnergyPickUp);
  _current->OnScoreChange.Unsubscribe(this, &GameplayWindow::UpdateScoreText);
  zen::Application::pauseChanged().Unsubscribe(_focusSubscription);
  _focusSubscription = 0;
}

void GameplayWindow::OnUpdate() {
  // The frame that opened the window may be the one whose Escape closed the pause window.
  if (_openedFrame != zen::Time::frameCount() && zen::Actions::Pressed(zen::InputAction::Cancel))
    PauseButtonBehaviour();
}

void GameplayWindow::OnApplicationPause(bool paused) {
  if (paused) PauseButtonBehaviour();
}

void GameplayWindow::UpdateFuelCount(float value) {
  Require(_fuelText, "GameplayWindow", "_fuelText")
      .SetText(fmt::format("Energy: {0}/{1}", Whole(value), Whole(_current->MaxFuelCount())));
  if (zen::Slider* gauge = _fuelGauge.get()) {
    float max = _current->MaxFuelCount();
    gauge->SetNormalizedValue(max > 0 ? std::clamp(value / max, 0.0f, 1.0f) : 0.0f);
  }
}

void GameplayWindow::ShowEnergyPickUp(bool positive) {
  const zen::Color& color = positive ? kPositiveColor : kNegativeColor;
  Require(_energyLabel, "GameplayWindow", "_energyLabel").SetText(positive ? "+Energy" : "-Energy");
  FlashColor(Require(_energyLabel, "GameplayWindow", "_energyLabel"), color);
  Require(_starsOutput, "GameplayWindow", "_starsOutput").ShowStars(_current->StarsCount());
}

void GameplayWindow::UpdateScoreText(int32_t value, int32_t delta) {
  // A loss of credits is shown too: the new total, and the loss in the wrong-pickup colour.
  // The level reports a loss as asked for, before its floor of 0, so the pop-up shows what
  // the counter really lost: part of it near 0, nothing at 0.
  const int64_t change = delta > 0 ? int64_t{delta} : int64_t{value} - _shownScore;
  _shownScore = value;
  if (change == 0) return;
  Require(_scoreText, "GameplayWindow", "_scoreText").SetText(fmt::format("Credits: {0}", value));
  const bool gain = change > 0;
  Require(_scoreAddText, "GameplayWindow", "_scoreAddText")
      .SetText(fmt::format("{0} {1}", gain ? "+" : "-", gain ? change : -change));
  FlashColor(Require(_scoreAddText, "GameplayWindow", "_scoreAddText"), gain ? kScoreAddColor : kNegativeColor);
}

void GameplayWindow::FlashColor(zen::Text& label, const zen::Color& color) {
  zen::Sequence sequence = zen::NewSequence();
  sequence.Append(zen::TweenColor(label, color, kFlashIn))
      .Append(zen::TweenColor(label, color, kFlashHold))
      .Append(zen::TweenColor(label, kTransparent, kFlashOut));
}

void GameplayWindow::PauseButtonBehaviour() { Base::WindowsManager::Controller().Open<PauseWindow>(); }

}  // namespace Vantrel::UI::Windows
