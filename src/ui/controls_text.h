// The controls as the how-to-play window lists them, from the player's key bindings.
#pragma once
#include <string>

namespace Vantrel::UI {

// One line per control, "\n" between them: steering, pausing, the menus, full screen.
std::string ControlsText();

}  // namespace Vantrel::UI
