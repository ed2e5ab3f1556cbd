// SDL2_mixer device output: opening and closing the device, converting clips to its
// format, and driving the channels the audio subsystem asks for.
#include "engine/audio/mixer_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

namespace zen {
namespace {
constexpr int kRequestedFrequency = 44100;
constexpr int kRequestedChannels = 2;
// 512 frames (11.6 ms) keeps effects responsive; SDL also sleeps two buffers' worth when it
// closes the device, which a longer buffer would add to every quit.
constexpr int kChunkFrames = 512;
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 256;

// SDL_mixer is process-wide: one output at a time.
bool gDeviceOpen = false;
}  // namespace

std::unique_ptr<MixerOutput> MixerOutput::Open() {
  if (gDeviceOpen) {
    LogWarning("audio", "the sound device is already in use by another engine; this one stays silent");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogError("audio", "cannot start SDL audio: {}", SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(kRequestedFrequency, MIX_DEFAULT_FORMAT, kRequestedChannels, kChunkFrames) != 0) {
    LogError("audio", "cannot open the sound device (driver {}): {}; the game plays without sound",
             SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<MixerOutput> out(new MixerOutput());
  gDeviceOpen = true;  // from here the destructor closes what was opened
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) == 0) {
    LogError("audio", "the sound device did not report its format: {}", Mix_GetError());
    return nullptr;
  }
  out->frequency_ = frequency;
  out->format_ = format;
  out->deviceChannels_ = channels;
  out->frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
  if (Mix_AllocateChannels(kFirstChannels) != kFirstChannels) {
    LogError("audio", "cannot allocate {} mixer channels: {}", kFirstChannels, Mix_GetError());
    return nullptr;
  }
  out->slots_.resize(kFirstChannels);
  LogInfo("audio", "sound device open: driver {}, {} Hz, {} channels", SDL_GetCurrentAudioDriver(), frequency,
          channels);
  return out;
}

MixerOutput::~MixerOutput() {
  Mix_HaltChannel(-1);
  for (auto& slot : slots_)
    if (slot.chunk) Mix_FreeChunk(slot.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gDeviceOpen = false;
}

// Our clips are 16-bit at the device rate, mono or stereo: a clip in the device's format
// plays from its own samples (a music track is megabytes), and a mono one is widened by
// hand, which skips the audio stream's general resampling path.
MixerOutput::DeviceSound MixerOutput::SoundFor(const std::shared_ptr<const AudioClip>& clip) {
  const std::vector<int16_t>& pcm = clip->pcm();
  if (pcm.empty()) return {};
  if (format_ == AUDIO_S16SYS && clip->frequency() == frequency_ && clip->channels() == deviceChannels_)
    return {clip, reinterpret_cast<const uint8_t*>(pcm.data()), pcm.size() * sizeof(int16_t)};
  auto bytes = ConvertedFor(clip);
  if (!bytes) return {};
  return {bytes, bytes->data(), bytes->size()};
}

std::shared_ptr<std::vector<uint8_t>> MixerOutput::WidenedForDevice(const AudioClip& clip) const {
  if (format_ != AUDIO_S16SYS || clip.frequency() != frequency_ || clip.channels() != 1 || deviceChannels_ != 2)
    return nullptr;
  const std::vector<int16_t>& pcm = clip.pcm();
  auto bytes = std::make_shared<std::vector<uint8_t>>(pcm.size() * sizeof(int16_t) * 2);
  uint8_t* out = bytes->data();
  for (size_t i = 0; i < pcm.size(); ++i) {
    const int16_t frame[2] = {pcm[i], pcm[i]};
    SDL_memcpy(out + i * sizeof frame, frame, sizeof frame);
  }
  return bytes;
}

std::shared_ptr<std::vector<uint8_t>> MixerOutput::ConvertedFor(const std::shared_ptr<const AudioClip>& clip) {
  auto it = converted_.find(clip.get());
  if (it != converted_.end() && it->second.clip.lock() == clip) return it->second.bytes;
  if (clip->pcm().empty()) return nullptr;
  if (auto bytes = WidenedForDevice(*clip)) {
    converted_[clip.get()] = Converted{clip, bytes};
    return bytes;
  }
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(clip->channels()), clip->frequency(),
                                               format_, static_cast<Uint8>(deviceChannels_), frequency_);
  if (!stream) {
    LogError("audio", "cannot convert clip '{}' to the device format: {}", clip->name(), SDL_GetError());
    return nullptr;
  }
  auto bytes = std::make_shared<std::vector<uint8_t>>();
  bool ok =
      SDL_AudioStreamPut(stream, clip->pcm().data(), static_cast<int>(clip->pcm().size() * sizeof(int16_t))) == 0 &&
      SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    bytes->resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)));
    int got = SDL_AudioStreamGet(stream, bytes->data(), static_cast<int>(bytes->size()));
    ok = got >= 0;
    if (ok) bytes->resize(static_cast<size_t>(got) - static_cast<size_t>(got) % frameBytes_);
  }
  if (!ok) LogError("audio", "cannot convert clip '{}' to the device format: {}", clip->name(), SDL_GetError());
  SDL_FreeAudioStream(stream);
  if (!ok || bytes->empty()) return nullptr;
  converted_[clip.get()] = Converted{clip, bytes};
  return bytes;
}

int MixerOutput::FreeChannel() {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i].used) return static_cast<int>(i);
  int now = static_cast<int>(slots_.size());
  if (now >= kMaxChannels) {
    LogWarning("audio", "all {} mixer channels are busy; a sound is not heard", now);
    return -1;
  }
  int wanted = std::min(kMaxChannels, now * 2);
  if (Mix_AllocateChannels(wanted) != wanted) {
    LogError("audio", "cannot grow the mixer to {} channels: {}", wanted, Mix_GetError());
    return -1;
  }
  slots_.resize(static_cast<size_t>(wanted));
  return now;
}

void MixerOutput::StopChannel(int channel) {
  Slot& slot = slots_[static_cast<size_t>(channel)];
  Mix_HaltChannel(channel);
  slot.panLeft = slot.panRight = -1;  // halting drops the channel's panning with its other effects
  if (slot.chunk) Mix_FreeChunk(slot.chunk);
  slot.chunk = nullptr;
  slot.sound = {};
}

bool MixerOutput::Start(int channel, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds, bool loop) {
  DeviceSound sound = SoundFor(clip);
  if (!sound.data) return false;
  StopChannel(channel);
  size_t frames = sound.size / static_cast<size_t>(frameBytes_);
  size_t first = static_cast<size_t>(std::max(0.0, std::floor(static_cast<double>(offsetSeconds) * frequency_)));
  if (first >= frames) return false;
  size_t offset = first * static_cast<size_t>(frameBytes_);
  // The mixer only reads the samples: the chunk's pointer is not const for its own reasons.
  Mix_Chunk* chunk =
      Mix_QuickLoad_RAW(const_cast<uint8_t*>(sound.data + offset), static_cast<Uint32>(sound.size - offset));
  if (!chunk) {
    LogError("audio", "cannot make a mixer chunk for clip '{}': {}", clip->name(), Mix_GetError());
    return false;
  }
  // A looped view that starts mid-clip would loop from there; it plays once and the
  // subsystem restarts it from the beginning when it drains.
  int loops = loop && offset == 0 ? -1 : 0;
  if (Mix_PlayChannel(channel, chunk, loops) != channel) {
    LogError("audio", "cannot play clip '{}' on channel {}: {}", clip->name(), channel, Mix_GetError());
    Mix_FreeChunk(chunk);
    return false;
  }
  Slot& slot = slots_[static_cast<size_t>(channel)];
  slot.chunk = chunk;
  slot.sound = std::move(sound);
  return true;
}

int MixerOutput::Play(const std::shared_ptr<const AudioClip>& clip, float offsetSeconds, bool loop) {
  if (!clip || clip->pcm().empty()) return -1;
  int channel = FreeChannel();
  if (channel < 0) return -1;
  Slot& slot = slots_[static_cast<size_t>(channel)];
  slot.used = true;
  slot.volume = slot.panLeft = slot.panRight = -1;  // the last owner's settings must not linger
  Mix_Volume(channel, 0);                           // silent until the owner sets its gain, right after this call
  if (!Start(channel, clip, offsetSeconds, loop)) {
    slot.used = false;
    return -1;
  }
  return channel;
}

bool MixerOutput::Replay(int channel, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds, bool loop) {
  if (channel < 0 || channel >= channelCount() || !slots_[static_cast<size_t>(channel)].used || !clip) return false;
  return Start(channel, clip, offsetSeconds, loop);
}

void MixerOutput::Release(int channel) {
  if (channel < 0 || channel >= channelCount()) return;
  StopChannel(channel);
  slots_[static_cast<size_t>(channel)].used = false;
}

void MixerOutput::Pause(int channel) {
  if (channel >= 0 && channel < channelCount()) Mix_Pause(channel);
}

void MixerOutput::Resume(int channel) {
  if (channel >= 0 && channel < channelCount()) Mix_Resume(channel);
}

void MixerOutput::SetGain(int channel, float gain, float pan) {
  if (channel < 0 || channel >= channelCount()) return;
  Slot& slot = slots_[static_cast<size_t>(channel)];
  gain = std::clamp(gain, 0.0f, 1.0f);
  // The channel volume steps in 1/128, which is coarse at the quiet end (music plays at a
  // tenth of its setting: 0.02 would sound as 3/128). Where panning works its per-side
  // factors, in 1/255, carry what the volume step leaves over.
  const float steps = gain * MIX_MAX_VOLUME;
  int volume = static_cast<int>(panningWorks_ ? std::ceil(steps) : std::lround(steps));
  if (volume != slot.volume) {
    Mix_Volume(channel, volume);
    slot.volume = volume;
  }
  if (!panningWorks_) return;
  const float rest = volume > 0 ? steps / static_cast<float>(volume) : 1.0f;
  pan = std::clamp(pan, -1.0f, 1.0f);
  // Balance rather than constant power: a centred sound keeps its full volume.
  int left = static_cast<int>(std::lround(255.0f * rest * (pan > 0 ? 1 - pan : 1.0f)));
  int right = static_cast<int>(std::lround(255.0f * rest * (pan < 0 ? 1 + pan : 1.0f)));
  if (left == slot.panLeft && right == slot.panRight) return;
  if (Mix_SetPanning(channel, static_cast<Uint8>(left), static_cast<Uint8>(right)) == 0) {
    LogError("audio", "panning is not available ({}); sounds stay centred", Mix_GetError());
    panningWorks_ = false;
    return;
  }
  slot.panLeft = left;
  slot.panRight = right;
}

bool MixerOutput::Drained(int channel) const {
  if (channel < 0 || channel >= channelCount()) return true;
  return Mix_Playing(channel) == 0;
}

int MixerOutput::channelsInUse() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.used; }));
}

void MixerOutput::DropUnusedClips() {
  std::erase_if(converted_, [](const auto& entry) { return entry.second.clip.expired(); });
}

}  // namespace zen
