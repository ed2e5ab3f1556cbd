// Registration of the toolbox layer: its types and its start-up hooks.
#pragma once

// Registers everything of the toolbox; a second call does nothing.
void RegisterToolboxTypes();
