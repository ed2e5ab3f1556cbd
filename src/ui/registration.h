// Registration of the game's UI layer: the window framework, the windows, the list
// elements and the gameplay UI pieces.
#pragma once

namespace Vantrel::UI {

// Registers everything of the UI layer; a second call does nothing.
void RegisterUiTypes();

}  // namespace Vantrel::UI
