// The registration of every layer of the game, in the order the layers build on each other.
#pragma once

namespace zen::app {

// Registers the engine, toolbox, save, audio, ads, UI and gameplay layers; called once before
// the first engine is made (a second call does nothing).
void RegisterAllLayers();

}  // namespace zen::app
