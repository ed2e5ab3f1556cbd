// GameplayWindow: the in-level HUD. Shows the fuel gauge, the level's credits with a pop-up
// of each change, a pop-up on every energy pickup, the planet number and the live stars,
// and opens the pause window from its button, Escape, or the game losing focus.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "save/runtime_level.h"
#include "ui/elements/stars_output.h"
#include "ui/windows/base/window_base.h"

namespace Vantrel::UI::Windows {

class GameplayWindow final : public Base::WindowBase {
  ZEN_OBJECT(GameplayWindow, Base::WindowBase)
 public:
  static constexpr zen::Color kPositiveColor{0, 1, 0, 1};
  static constexpr zen::Color kNegativeColor{1, 0, 0, 1};
  static constexpr zen::Color kScoreAddColor{1, 1, 1, 1};
  static constexpr zen::Color kTransparent{0, 0, 0, 0};

  void UpdateFuelCount(float value);
  void ShowEnergyPickUp(bool positive);
  void UpdateScoreText(int32_t value, int32_t delta);
  void PauseButtonBehaviour();

  // Authored.
  zen::Ref<zen::Text> _fuelText;
  zen::Ref<zen::Text> _energyLabel;
  zen::Ref<zen::Text> _planetName;
  zen::Ref<zen::Text> _scoreText;
  zen::Ref<zen::Text> _scoreAddText;
  zen::Ref<zen::Button> _pauseButton;
  zen::Ref<Elements::StarsOutput> _starsOutput;
  // Optional: a bar that fills with the fuel, beside its text.
  zen::Ref<zen::Slider> _fuelGauge;

  const std::shared_ptr<Save::RuntimeLevel>& current() const { return _current; }

 protected:
  void OnCreate() override;
  void OpenBehaviour(const Base::WindowArgs& args) override;
  void CloseBehaviour() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void Unsubscribe();
  // Three quick steps on a label's colour: in, hold, fade out.
  static void FlashColor(zen::Text& label, const zen::Color& color);
  void OnApplicationPause(bool paused);

  std::shared_ptr<Save::RuntimeLevel> _current;
  int32_t _shownScore = 0;  // the total the counter shows
  uint64_t _focusSubscription = 0;
  bool _subscribed = false;  // to the running level's events and the focus changes
  uint64_t _openedFrame = 0;
};

}  // namespace Vantrel::UI::Windows
