// Registration of the game's audio layer: the audio manager, its configuration and the
// players, with the start-up hook that initialises the manager.
#pragma once

namespace Vantrel::Audio {

// Registers everything of the audio layer; a second call does nothing.
void RegisterAudioTypes();

}  // namespace Vantrel::Audio
