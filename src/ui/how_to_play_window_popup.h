// HowToPlayWindowPopUp: shows the how-to-play window over the level the first time the
// game is played on this device, and never again.
#pragma once
#include "engine/core/component.h"

namespace Vantrel::UI {

class HowToPlayWindowPopUp final : public zen::Behaviour {
  ZEN_OBJECT(HowToPlayWindowPopUp, zen::Behaviour)
 public:
  static constexpr const char* HOW_TO_PLAY_TAG = "HowToPlayWasShown";  // preference key

  // Runs after the scene's window manager has opened its start window (it comes later in
  // the scene), so that going back from the how-to-play window returns to that window.
  void OnStart() override;
};

}  // namespace Vantrel::UI
