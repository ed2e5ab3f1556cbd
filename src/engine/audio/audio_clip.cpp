// Decoding sound files into clips, and the loader that serves them to Resources.
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/registration.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace zen {
namespace {

// Turns sound files into clips in two stages. LoadFile reads the header, checks the rate and
// channels and stores the path; pcm() later decodes the body once and compares it with those
// figures. A file whose header gives no frame count is decoded at load instead. Both decoders
// deliver interleaved 16-bit samples, and their errors leave through Fail as ContentError, which
// LoadFile passes on but pcm() logs and turns into an empty sound.
constexpr int kMaxFrequency = 384000;
constexpr int kMaxChannels = 8;

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& why) {
  throw ContentError(fmt::format("{}: {}", file.string(), why));
}

// Converts a buffer of `format` samples into 16-bit samples with the same rate and channels.
std::vector<int16_t> ToS16(const std::filesystem::path& file, const SDL_AudioSpec& spec, const Uint8* data,
                           Uint32 bytes) {
  std::vector<int16_t> out;
  if (spec.format == AUDIO_S16SYS) {
    // Integer division drops an odd last byte: 5 bytes give 2 samples.
    out.resize(bytes / sizeof(int16_t));
    SDL_memcpy(out.data(), data, out.size() * sizeof(int16_t));
    return out;
  }
  // Rate and channels are the same on both sides, so only the sample format changes.
  SDL_AudioStream* stream =
      SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq);
  if (!stream) Fail(file, fmt::format("cannot convert its sample format: {}", SDL_GetError()));
  // The flush releases samples the stream still holds back; without it the available count below
  // could miss the end of the sound.
  bool ok = SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
    int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(int16_t)));
    ok = got >= 0;
    if (ok) out.resize(static_cast<size_t>(got) / sizeof(int16_t));
  }
  // Copied before the stream is freed, since a later SDL call may replace the error text.
  std::string error = ok ? "" : SDL_GetError();
  SDL_FreeAudioStream(stream);
  if (!ok) Fail(file, fmt::format("cannot convert its sample format: {}", error));
  return out;
}

struct Decoded {
  std::vector<int16_t> pcm;
  int frequency = 0, channels = 0;
};

Decoded DecodeWav(const std::filesystem::path& file) {
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &spec, &data, &bytes))
    Fail(file, fmt::format("not a readable WAV file: {}", SDL_GetError()));
  Decoded d;
  // SDL allocated the buffer and ToS16 can throw, so it is freed on both ways out.
  try {
    d.pcm = ToS16(file, spec, data, bytes);
  } catch (...) {
    SDL_FreeWAV(data);
    throw;
  }
  SDL_FreeWAV(data);
  // With 2 channels, 7 samples become 6; the test keeps a zero channel count out of the modulo.
  if (spec.channels > 0) d.pcm.resize(d.pcm.size() - d.pcm.size() % spec.channels);  // drop a cut-off last frame
  d.frequency = spec.freq;
  d.channels = spec.channels;
  return d;
}

Decoded DecodeOgg(const std::filesystem::path& file) {
  int channels = 0, rate = 0;
  short* decoded = nullptr;
  int frames = stb_vorbis_decode_filename(file.string().c_str(), &channels, &rate, &decoded);
  if (frames < 0 || !decoded) {
    std::free(decoded);
    Fail(file, "not a readable Ogg Vorbis file");
  }
  Decoded d;
  // The frame count is per channel, so 1000 stereo frames are 2000 values; the cast makes the
  // product size_t rather than int.
  d.pcm.assign(decoded, decoded + static_cast<size_t>(frames) * channels);
  std::free(decoded);
  d.frequency = rate;
  d.channels = channels;
  return d;
}

bool IsWav(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".wav";
}

// Everything but .wav goes to the Vorbis decoder, which relies on LoadFile having refused other
// extensions.
Decoded Decode(const std::filesystem::path& file) { return IsWav(file) ? DecodeWav(file) : DecodeOgg(file); }

// What a sound file's header says; `frames` < 0 when only decoding can tell.
struct Header {
  int frequency = 0, channels = 0, frames = -1;
};

uint32_t Le(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  // Starts at the highest byte, so the result does not depend on the machine's byte order: 44 AC
  // 00 00 in hex gives 0xAC44, or 44100.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

// The RIFF chunks up to the sample data: the format and the data size.
Header ReadWavHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0)
    Fail(file, "not a readable WAV file: no RIFF/WAVE header");
  std::error_code ec;
  // On an error this yields the largest value instead of throwing, and the data size below then
  // falls back to what the chunk claims.
  const auto fileSize = static_cast<uint64_t>(std::filesystem::file_size(file, ec));
  Header h;
  unsigned tag = 0, bits = 0, blockAlign = 0;
  bool haveFormat = false;
  unsigned char chunk[8];
  while (in.read(reinterpret_cast<char*>(chunk), 8)) {
    const uint32_t size = Le(chunk + 4, 4);
    // The start of the chunk's content, from which both the skip and the remaining file size are
    // worked out.
    const uint64_t at = static_cast<uint64_t>(in.tellg());
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      unsigned char f[26] = {};
      // A 16-byte format chunk is enough; the unread rest of the buffer stays zero.
      if (size < 16 || !in.read(reinterpret_cast<char*>(f), std::min<uint32_t>(size, sizeof f)))
        Fail(file, "not a readable WAV file: its format chunk is cut off");
      tag = Le(f, 2);
      h.channels = static_cast<int>(Le(f + 2, 2));
      h.frequency = static_cast<int>(Le(f + 4, 4));
      blockAlign = Le(f + 12, 2);
      bits = Le(f + 14, 2);
      if (tag == 0xFFFE && size >= 26) tag = Le(f + 24, 2);  // the extensible form names its format inside
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) break;
      // A chunk claiming 1000 bytes with only 600 left in the file counts as 600.
      const uint64_t bytes = std::min<uint64_t>(size, fileSize > at ? fileSize - at : 0);
      // Only PCM or float samples of whole bytes with a consistent block size can be counted: 2
      // channels of 16 bits make 4-byte blocks, so 4000 bytes are 1000 frames. Otherwise frames
      // stays -1 and LoadFile decodes at once.
      const bool counted = (tag == 1 || tag == 3) && bits % 8 == 0 && bits > 0 &&
                           blockAlign == static_cast<unsigned>(h.channels) * bits / 8 && blockAlign > 0;
      if (counted) h.frames = static_cast<int>(bytes / blockAlign);
      return h;
    }
    // Seeks from the chunk's start because the format chunk may be read only in part. Chunks are
    // padded to even length, so a size of 5 skips 6 bytes.
    in.seekg(static_cast<std::streamoff>(at + size + (size & 1)));
  }
  Fail(file, "not a readable WAV file: no format and data chunks");
}

Header ReadOggHeader(const std::filesystem::path& file) {
  int error = 0;
  stb_vorbis* v = stb_vorbis_open_filename(file.string().c_str(), &error, nullptr);
  if (!v) Fail(file, "not a readable Ogg Vorbis file");
  const stb_vorbis_info info = stb_vorbis_get_info(v);
  Header h;
  h.frequency = static_cast<int>(info.sample_rate);
  h.channels = info.channels;
  const unsigned frames = stb_vorbis_stream_length_in_samples(v);
  stb_vorbis_close(v);
  // Zero means the length could not be found, so frames stays -1.
  if (frames > 0) h.frames = static_cast<int>(frames);
  return h;
}

// Keeps zero out of the later divisions by the channel count. A header rate too large for int
// turns negative in its cast and is refused here as well.
void CheckFigures(const std::filesystem::path& file, int frequency, int channels) {
  if (frequency <= 0 || frequency > kMaxFrequency)
    Fail(file, fmt::format("sample rate {} Hz is out of range", frequency));
  if (channels <= 0 || channels > kMaxChannels) Fail(file, fmt::format("{} channels is out of range", channels));
}

}  // namespace

void RegisterAudioClipLoader() {
  Resources::RegisterLoader(
      AudioClip::StaticType(), {".wav", ".ogg"},
      [](const std::filesystem::path& file) -> std::shared_ptr<Asset> { return AudioClip::LoadFile(file); });
}

ZEN_REGISTER(AudioClip, "AudioClip") {}

std::shared_ptr<AudioClip> AudioClip::FromPcm(std::vector<int16_t> pcm, int frequency, int channels, std::string name) {
  if (frequency <= 0 || frequency > kMaxFrequency)
    throw std::invalid_argument(fmt::format("sample rate {} Hz is out of range", frequency));
  if (channels <= 0 || channels > kMaxChannels)
    throw std::invalid_argument(fmt::format("{} channels is out of range", channels));
  // For 2 channels, 7 samples are refused, while an empty buffer passes as a clip of no frames.
  if (pcm.size() % static_cast<size_t>(channels) != 0)
    throw std::invalid_argument(fmt::format("{} samples are not whole frames of {} channels", pcm.size(), channels));
  auto clip = std::make_shared<AudioClip>();
  clip->pcm_ = std::move(pcm);
  clip->frequency_ = frequency;
  clip->channels_ = channels;
  clip->frames_ = static_cast<int>(clip->pcm_.size() / static_cast<size_t>(channels));
  clip->SetName(std::move(name));
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload makes an inaccessible path fail as a missing file instead of throwing
  // a filesystem error.
  if (!std::filesystem::is_regular_file(file, ec)) Fail(file, "no such sound file");
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext != ".wav" && ext != ".ogg") Fail(file, "unsupported sound format (expected .wav or .ogg)");
  const Header h = ext == ".wav" ? ReadWavHeader(file) : ReadOggHeader(file);
  CheckFigures(file, h.frequency, h.channels);
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(file.stem().string());
  clip->frequency_ = h.frequency;
  clip->channels_ = h.channels;
  if (h.frames < 0) {  // a compressed WAV format: its length is known only once decoded
    Decoded d = Decode(file);
    // The decoder's own channel count is the divisor below, so it needs the check too.
    CheckFigures(file, d.frequency, d.channels);
    clip->pcm_ = std::move(d.pcm);
    clip->frames_ = static_cast<int>(clip->pcm_.size() / static_cast<size_t>(d.channels));
    return clip;
  }
  clip->frames_ = h.frames;
  // A set path marks the clip as not decoded at load; pcm() and decoded() both go by it.
  clip->source_ = std::make_unique<std::filesystem::path>(file);
  return clip;
}

const std::vector<int16_t>& AudioClip::pcm() const {
  if (!source_) return pcm_;
  // Concurrent callers wait for the first one. ContentError is caught inside, so the call counts
  // as done and a broken file is neither retried nor logged again.
  std::call_once(decodeOnce_, [this] {
    try {
      Decoded d = Decode(*source_);
      if (d.frequency != frequency_ || d.channels != channels_) Fail(*source_, "the sound does not match its header");
      pcm_ = std::move(d.pcm);
      // The decoded count replaces the header's, so samples() agrees with the buffer.
      frames_ = static_cast<int>(pcm_.size() / static_cast<size_t>(channels_));
    } catch (const ContentError& e) {
      LogError("audio", "cannot play clip '{}': {}", name(), e.what());
      // Only the samples are cleared; frames_ keeps the header's count, so length() does not drop
      // to zero.
      pcm_.clear();
    }
    // Set after a failure too, so it means that decoding was attempted.
    decoded_ = true;
  });
  return pcm_;
}

}  // namespace zen
