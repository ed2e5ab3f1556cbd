// Registration of the save layer: level rules, the level manager, the save file and the
// settings, with the start-up hooks that load the last two.
#pragma once

namespace Vantrel::Save {

// Registers everything of the save layer; a second call does nothing.
void RegisterSaveTypes();

}  // namespace Vantrel::Save
