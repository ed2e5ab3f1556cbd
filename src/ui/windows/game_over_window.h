// GameOverWindow: the result of a finished level (title, planet, stars, credits), with
// restart and menu buttons. A failed level asks for a video advertisement.
#pragma once
#include <cstdint>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui/elements/stars_output.h"
#include "ui/windows/base/window_base.h"

namespace Vantrel::UI::Windows {

class GameOverWindow final : public Base::WindowBase {
  ZEN_OBJECT(GameOverWindow, Base::WindowBase)
 public:
  void RestartButtonBehaviour();
  void MenuButtonBehaviour();

  // How many video advertisements the game-over windows of this engine have asked for.
  static int VideoRequests();

  // Authored.
  zen::Ref<zen::Text> _planetName;
  zen::Ref<zen::Text> _title;
  zen::Ref<zen::Text> _creditsCount;
  zen::Ref<Elements::StarsOutput> _starsCount;
  zen::Ref<zen::Button> _restart;
  zen::Ref<zen::Button> _menu;

 protected:
  void OnCreate() override;
  // The first argument must be the finished level's LevelData.
  void OpenBehaviour(const Base::WindowArgs& args) override;

 private:
  static void RequestVideo();
};

}  // namespace Vantrel::UI::Windows
