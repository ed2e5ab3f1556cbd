// The audio folder's registration: clips and their file loader, sources, the listener,
// roll-off curves and the audio subsystem.
#include "engine/registration.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/rolloff_curve.h"

namespace zen {

void RegisterAudioTypes() {
  RegisterTypes<AudioClip, AudioSource, AudioListener, RolloffCurve::Key, RolloffCurve>();
  RegisterAudioClipLoader();
  RegisterAudioSubsystem();
}

}  // namespace zen
