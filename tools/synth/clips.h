// The game's clips, each synthesised from scratch.
#pragma once
#include "dsp.h"

namespace synth {

Buffer ButtonClick();    // a short soft tick
Buffer PickupChime();    // a bright rising bell arpeggio
Buffer WrongPickup();    // a low double buzz
Buffer Explosion();      // a boom with rumble and crackle
Buffer Crash();          // the ship hitting the ground: impact, metal and rubble
Buffer TakeOff();        // a rising whoosh with an engine tone
Buffer MenuMusic();      // a calm loop of pads and bells
Buffer GameplayMusic();  // a driving loop with drums, bass, arpeggio and a lead

}  // namespace synth
