// Audio clips: decoded sound held as interleaved 16-bit PCM, loaded by resource path from
// .wav and .ogg files ("Audio/click"). The clip's figures (length, sample frames, rate,
// channels) come from the decoded data alone, so they are the same with or without a
// sound device.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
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

  // Decodes a .wav (any format SDL reads) or .ogg (Vorbis) file. Throws ContentError naming
  // the file when it is missing, unreadable or not a sound of that kind.
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file);

  float length() const { return frequency_ > 0 ? static_cast<float>(samples()) / frequency_ : 0.0f; }
  int samples() const { return channels_ > 0 ? static_cast<int>(pcm_.size() / channels_) : 0; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  const std::vector<int16_t>& pcm() const { return pcm_; }

 private:
  std::vector<int16_t> pcm_;
  int frequency_ = 0;
  int channels_ = 0;
};

}  // namespace zen
