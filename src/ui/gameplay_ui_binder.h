// GameplayUIBinder: opens the game-over window when the level finishes, two seconds of
// real time after a win (the ship is seen taking off) and at once after a loss.
#pragma once
#include "engine/core/component.h"
#include "save/runtime_level.h"

namespace Vantrel::UI {

class GameplayUIBinder final : public zen::Behaviour {
  ZEN_OBJECT(GameplayUIBinder, zen::Behaviour)
 public:
  static constexpr float WIN_DELAY = 2.0f;  // seconds of real time

  void OpenGameOverWindow(const Save::LevelData& result);

  void OnCreate() override;
  void OnDestroy() override;

 private:
  zen::Routine OpenAfter(Save::LevelData result, float delay);
};

}  // namespace Vantrel::UI
