// Registration of the gameplay layer: every behaviour family of a planet level.
#pragma once

// Registers everything of the gameplay layer; a second call does nothing.
void RegisterGameTypes();
