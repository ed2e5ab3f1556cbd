// The audio subsystem: keeps the playing sources, advances their play positions by real
// frame time each frame (so a pause of the game, time scale 0, does not stop the music),
// ends sources whose clip has run out, and feeds 3D gain and panning to the sound device.
// Without a device (headless or muted runs, or a device that failed to open) it keeps
// exactly the same playing state and positions, so game logic and tests behave alike.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace zen {

class AudioSource;
class AudioListener;
class MixerOutput;

class AudioSystem final : public Subsystem {
 public:
  // `openDevice` false: silent, state only.
  AudioSystem(Engine& engine, bool openDevice);
  ~AudioSystem() override;

  void LateFrame() override;

  bool hasDevice() const { return output_ != nullptr; }
  MixerOutput* output() const { return output_.get(); }
  // The listener sounds are heard from: the first enabled one on an active object.
  AudioListener* listener() const;
  // Sources currently playing or paused.
  size_t activeSources() const;

  // Advances every source by `seconds` of real time; LateFrame uses the frame's real time.
  void Advance(float seconds);

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct Voice {
    Ref<AudioSource> source;
    int channel = -1;
  };

  void Start(AudioSource& source);
  void Halt(AudioSource& source);
  void SetPaused(AudioSource& source, bool paused);
  void Seek(AudioSource& source);
  void AddListener(AudioListener& listener);
  void RemoveListener(AudioListener& listener);

  Voice* VoiceOf(const AudioSource& source);
  void Finish(Voice& voice);
  void Mix(Voice& voice, const AudioListener* ear);

  Engine& engine_;
  std::unique_ptr<MixerOutput> output_;
  std::vector<Voice> voices_;
  std::vector<Ref<AudioListener>> listeners_;
  bool warnedNoListener_ = false;
};

}  // namespace zen
