// The controls text of the how-to-play window.
#include "ui/controls_text.h"

#include <fmt/format.h>

#include "engine/input/bindings.h"

namespace Vantrel::UI {

std::string ControlsText() {
  using zen::InputAction;
  using zen::KeysText;
  return fmt::format(
      "Steer: hold left or right of the ship, or {0} / {1}, or the gamepad's d-pad or left stick\n"
      "Pause and back: {2}, or B or Start on the gamepad\n"
      "Menus: {3} / {4} / {0} / {1} or the d-pad to move, {5} or A to press\n"
      "Full screen: {6}",
      KeysText(InputAction::Left), KeysText(InputAction::Right), KeysText(InputAction::Cancel), KeysText(InputAction::Up),
      KeysText(InputAction::Down), KeysText(InputAction::Submit), KeysText(InputAction::Fullscreen));
}

}  // namespace Vantrel::UI
