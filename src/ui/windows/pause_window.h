// PauseWindow: stops the level while it is open; from here the player goes on playing,
// restarts, opens the how-to-play or settings window, or leaves for the menu.
#pragma once
#include <cstdint>

#include "engine/ui/selectable.h"
#include "ui/windows/base/window_base.h"

namespace Vantrel::UI::Windows {

class PauseWindow final : public Base::WindowBase {
  ZEN_OBJECT(PauseWindow, Base::WindowBase)
 public:
  void HowToPlayButtonBehaviour();
  void SettingsButtonBehaviour();
  void RestartButtonBehaviour();
  void PlayButtonBehaviour();
  // Leaving the level for the menu counts as losing it.
  void MenuButtonBehaviour();

  // Authored, each optional.
  zen::Ref<zen::Button> _howToPlay;
  zen::Ref<zen::Button> _settings;
  zen::Ref<zen::Button> _restart;
  zen::Ref<zen::Button> _play;
  zen::Ref<zen::Button> _menu;

 protected:
  void OnCreate() override;
  void OpenBehaviour(const Base::WindowArgs& args) override;
  void CloseBehaviour() override;
  void OnUpdate() override;

 private:
  uint64_t _openedFrame = 0;
};

}  // namespace Vantrel::UI::Windows
