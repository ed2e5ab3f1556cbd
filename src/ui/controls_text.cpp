// The controls text of the how-to-play window.
#include "ui/controls_text.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/input/bindings.h"

namespace Vantrel::UI {

namespace {
// The first key of an action: enough for the menu line, which would not fit them all.
std::string FirstKey(zen::InputAction action) {
  const auto& b = zen::Engine::CurrentOrNull() ? zen::KeyBindings::Current() : zen::KeyBindings::Defaults();
  const auto& keys = b.Of(action);
  return keys.empty() ? std::string() : zen::KeyDisplayName(keys.front());
}
}  // namespace

std::string ControlsText() {
  using zen::InputAction;
  using zen::KeysText;
  return fmt::format(
      "Steer: hold left or right of the ship, or {0} / {1}, or the gamepad's d-pad or left stick\n"
      "Pause and back: {2}, or B or Start on the gamepad\n"
      "Menus: {3} {4} {5} {6} or the d-pad to move, {7} or A to press\n"
      "Full screen: {8}",
      KeysText(InputAction::Left), KeysText(InputAction::Right), KeysText(InputAction::Cancel),
      FirstKey(InputAction::Up), FirstKey(InputAction::Down), FirstKey(InputAction::Left), FirstKey(InputAction::Right),
      FirstKey(InputAction::Submit), KeysText(InputAction::Fullscreen));
}

}  // namespace Vantrel::UI
