// Audio clips: sound as interleaved 16-bit PCM, loaded by resource path from .wav and .ogg
// files ("Audio/click"). Loading reads only the file's header; the sound is decoded the
// first time a device asks for it, so muted and headless games never hold it. The clip's
// figures (length, sample frames, rate, channels) come from the header, so they are the
// same with or without a sound device.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/data_asset.h"

namespace zen {

class AudioClip final : public Asset {
  ZEN_OBJECT(AudioClip, Asset)
 public:
  AudioClip() = default;

  // `pcm` holds frames of `channels` interleaved samples. Throws std::invalid_argument for
  // a rate or channel count out of range, or a sample count that is not whole frames.
  static std::shared_ptr<AudioClip> FromPcm(std::vector<int16_t> pcm, int frequency, int channels,
                                            std::string name = {});

  // Opens a .wav (any format SDL reads) or .ogg (Vorbis) file. Throws ContentError naming
  // the file when it is missing, unreadable or not a sound of that kind.
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

  float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / frequency_ : 0.0f; }
  int samples() const { return frames_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  // The sound, decoded on first use; empty (and logged) when the file's body is unreadable.
  const std::vector<int16_t>& pcm() const;
  bool decoded() const { return !source_ || decoded_; }

 private:
  mutable std::vector<int16_t> pcm_;
  int frequency_ = 0;
  int channels_ = 0;
  mutable int frames_ = 0;
  // Files not yet decoded: where the sound is.
  std::unique_ptr<std::filesystem::path> source_;
  mutable std::once_flag decodeOnce_;
  mutable bool decoded_ = false;
};

}  // namespace zen
