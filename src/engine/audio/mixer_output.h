// The sound device: SDL2_mixer opened on SDL's audio subsystem, with clips converted to
// the device format once and played on chunk channels with per-channel volume and
// panning. Channels are handed out here (never by the mixer), so a channel whose sound
// ended stays with its owner until released.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct Mix_Chunk;

namespace zen {

class AudioClip;

class MixerOutput {
 public:
  // Opens the device SDL chooses (SDL_AUDIODRIVER); null, with the reason logged, when that
  // fails or another output is already open in this process.
  static std::unique_ptr<MixerOutput> Open();
  ~MixerOutput();
  MixerOutput(const MixerOutput&) = delete;
  MixerOutput& operator=(const MixerOutput&) = delete;

  // Claims a free channel and plays `clip` from `offsetSeconds` (looping from there when
  // `loop`); -1 when no channel could be had or the clip is empty.
  int Play(const std::shared_ptr<const AudioClip>& clip, float offsetSeconds, bool loop);
  // Plays again on a channel already owned (after a seek, or to loop from the start).
  bool Replay(int channel, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds, bool loop);
  // Stops the channel and gives it back.
  void Release(int channel);
  void Pause(int channel);
  void Resume(int channel);
  // Gain 0..1; pan -1 (left) .. 1 (right). Only changes reach the mixer.
  void SetGain(int channel, float gain, float pan);
  // The mixer has nothing left to play on the channel.
  bool Drained(int channel) const;
  int channelCount() const { return static_cast<int>(slots_.size()); }
  int channelsInUse() const;
  int frequency() const { return frequency_; }
  int deviceChannels() const { return deviceChannels_; }
  // Frees converted clips that no source holds any more.
  void DropUnusedClips();

 private:
  struct Converted {
    std::weak_ptr<const AudioClip> clip;
    std::shared_ptr<std::vector<uint8_t>> bytes;
  };
  // Samples in the device's format: the clip's own when it has that format already, else
  // a converted copy.
  struct DeviceSound {
    std::shared_ptr<const void> owner;  // keeps `data` alive while it plays
    const uint8_t* data = nullptr;
    size_t size = 0;
  };
  struct Slot {
    bool used = false;
    Mix_Chunk* chunk = nullptr;  // a view into `sound`, owned here
    DeviceSound sound;
    int volume = -1;
    int panLeft = -1, panRight = -1;
  };

  MixerOutput() = default;
  DeviceSound SoundFor(const std::shared_ptr<const AudioClip>& clip);
  std::shared_ptr<std::vector<uint8_t>> ConvertedFor(const std::shared_ptr<const AudioClip>& clip);
  std::shared_ptr<std::vector<uint8_t>> WidenedForDevice(const AudioClip& clip) const;
  bool Start(int channel, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds, bool loop);
  void StopChannel(int channel);
  int FreeChannel();

  int frequency_ = 0;
  uint16_t format_ = 0;
  int deviceChannels_ = 0;
  int frameBytes_ = 0;
  bool panningWorks_ = true;
  std::vector<Slot> slots_;
  std::map<const AudioClip*, Converted> converted_;
};

}  // namespace zen
