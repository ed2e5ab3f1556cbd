// Decoding sound files into clips, and the loader that serves them to Resources.
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace zen {
namespace {

constexpr int kMaxFrequency = 384000;
constexpr int kMaxChannels = 8;

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& why) {
  throw ContentError(fmt::format("{}: {}", file.string(), why));
}

// Converts a buffer of `format` samples into 16-bit samples with the same rate and channels.
std::vector<int16_t> ToS16(const std::filesystem::path& file, const SDL_AudioSpec& spec,
                           const Uint8* data, Uint32 bytes) {
  std::vector<int16_t> out;
  if (spec.format == AUDIO_S16SYS) {
    out.resize(bytes / sizeof(int16_t));
    SDL_memcpy(out.data(), data, out.size() * sizeof(int16_t));
    return out;
  }
  SDL_AudioStream* stream =
      SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq);
  if (!stream) Fail(file, fmt::format("cannot convert its sample format: {}", SDL_GetError()));
  bool ok = SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
    int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(int16_t)));
    ok = got >= 0;
    if (ok) out.resize(static_cast<size_t>(got) / sizeof(int16_t));
  }
  std::string error = ok ? "" : SDL_GetError();
  SDL_FreeAudioStream(stream);
  if (!ok) Fail(file, fmt::format("cannot convert its sample format: {}", error));
  return out;
}

std::shared_ptr<AudioClip> MakeClip(const std::filesystem::path& file, std::vector<int16_t> pcm,
                                    int frequency, int channels) {
  try {
    return AudioClip::FromPcm(std::move(pcm), frequency, channels, file.stem().string());
  } catch (const std::invalid_argument& e) {
    Fail(file, e.what());
  }
}

std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& file) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &bytes))
    Fail(file, fmt::format("not a readable WAV file: {}", SDL_GetError()));
  std::vector<int16_t> pcm;
  try {
    pcm = ToS16(file, spec, data, bytes);
  } catch (...) {
    SDL_FreeWAV(data);
    throw;
  }
  SDL_FreeWAV(data);
  if (spec.channels > 0) pcm.resize(pcm.size() - pcm.size() % spec.channels);  // drop a cut-off last frame
  return MakeClip(file, std::move(pcm), spec.freq, spec.channels);
}

std::shared_ptr<AudioClip> LoadOgg(const std::filesystem::path& file) {
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  int frames = stb_vorbis_decode_filename(file.string().c_str(), &channels, &rate, &decoded);
  if (frames < 0 || !decoded) {
    std::free(decoded);
    Fail(file, "not a readable Ogg Vorbis file");
  }
  std::vector<int16_t> pcm(decoded, decoded + static_cast<size_t>(frames) * channels);
  std::free(decoded);
  return MakeClip(file, std::move(pcm), rate, channels);
}

[[maybe_unused]] const bool kLoaderRegistered = [] {
  Resources::RegisterLoader(AudioClip::StaticType(), {".wav", ".ogg"},
                            [](const std::filesystem::path& file) -> std::shared_ptr<Asset> {
                              return AudioClip::LoadFile(file);
                            });
  return true;
}();

}  // namespace

ZEN_REGISTER(AudioClip, "AudioClip") {}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::vector<int16_t> pcm, int frequency, int channels,
                                              std::string name) {
  if (frequency <= 0 || frequency > kMaxFrequency)
    throw std::invalid_argument(fmt::format("sample rate {} Hz is out of range", frequency));
  if (channels <= 0 || channels > kMaxChannels)
    throw std::invalid_argument(fmt::format("{} channels is out of range", channels));
  if (pcm.size() % static_cast<size_t>(channels) != 0)
    throw std::invalid_argument(fmt::format("{} samples are not whole frames of {} channels", pcm.size(), channels));
  auto clip = std::make_shared<AudioClip>();
  clip->pcm_ = std::move(pcm);
  clip->frequency_ = frequency;
  clip->channels_ = channels;
  clip->SetName(std::move(name));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) Fail(file, "no such sound file");
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".wav") return LoadWav(file);
  if (ext == ".ogg") return LoadOgg(file);
  Fail(file, "unsupported sound format (expected .wav or .ogg)");
}

}  // namespace zen
