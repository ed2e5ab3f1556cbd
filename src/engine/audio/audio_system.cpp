// The audio subsystem: the play clock of every source, channel upkeep and 3D mixing.
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer_output.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/registration.h"

namespace zen {
// Each playing or paused source has one voice, pairing it with a mixer channel, or -1 when it has
// none. Start adds a voice; Halt removes it at once, while Finish only empties it for Advance to
// sweep. Every LateFrame moves the sources' clocks by unscaled time and mixes gain and pan again.
// The clock decides when a clip ends, not the device, so without output_ only the channels are
// missing.
void RegisterAudioSubsystem() {
  RegisterSubsystem(
      {"audio", kAudioOrder, [](Engine& engine, const EngineConfig& config) -> std::unique_ptr<Subsystem> {
         return std::make_unique<AudioSystem>(engine, !config.headless && !config.mute);
       }});
}

AudioSystem::AudioSystem(Engine& engine, bool openDevice) : engine_(engine) {
  if (openDevice) output_ = MixerOutput::Open();
}

AudioSystem::~AudioSystem() {
  for (auto& voice : voices_) {
    if (output_ && voice.channel >= 0) output_->Release(voice.channel);
    // Sources can outlive the subsystem, so none may keep the number of a channel that is gone.
    if (auto* source = voice.source.get()) source->channel_ = -1;
  }
  voices_.clear();
}

// The result points into voices_, so it holds only until a voice is added or erased.
AudioSystem::Voice* AudioSystem::VoiceOf(const AudioSource& source) {
  for (auto& voice : voices_)
    if (voice.source.get() == &source) return &voice;
  return nullptr;
}

size_t AudioSystem::activeSources() const {
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.source; }));
}

// Plays playingClip_ rather than clip, so that has to be set beforehand. A source that already has
// a voice reuses it and never holds two channels.
void AudioSystem::Start(AudioSource& source) {
  Voice* voice = VoiceOf(source);
  if (!voice) voice = &voices_.emplace_back(Voice{Ref<AudioSource>(&source), -1});
  if (output_) {
    // If the old channel cannot replay, it is given back and a new one is tried below. Should that
    // fail too, the channel stays -1 and the source runs silently.
    if (voice->channel >= 0 && !output_->Replay(voice->channel, source.playingClip_, 0, source.loop)) {
      output_->Release(voice->channel);
      voice->channel = -1;
    }
    if (voice->channel < 0) voice->channel = output_->Play(source.playingClip_, 0, source.loop);
  }
  source.channel_ = voice->channel;
  // Play leaves a new channel at volume 0, so without this it would stay silent until the next
  // Advance.
  Mix(*voice, listener());
}

void AudioSystem::Halt(AudioSource& source) {
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source.get() == &source; });
  if (it == voices_.end()) return;
  if (output_ && it->channel >= 0) output_->Release(it->channel);
  source.channel_ = -1;
  voices_.erase(it);
}

void AudioSystem::SetPaused(AudioSource& source, bool paused) {
  Voice* voice = VoiceOf(source);
  if (!voice || !output_ || voice->channel < 0) return;
  if (paused)
    output_->Pause(voice->channel);
  else
    output_->Resume(voice->channel);
}

void AudioSystem::Seek(AudioSource& source) {
  Voice* voice = VoiceOf(source);
  if (!voice || !output_ || voice->channel < 0) return;
  output_->Replay(voice->channel, source.playingClip_, source.time_, source.loop);
  // Replaying sets the channel running again, so a paused source has to be paused anew.
  if (source.paused_) output_->Pause(voice->channel);
}

void AudioSystem::AddListener(AudioListener& listener) {
  // Removing first keeps a listener from being listed twice.
  RemoveListener(listener);
  listeners_.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
  std::erase_if(listeners_, [&](const Ref<AudioListener>& l) { return !l || l.get() == &listener; });
}

AudioListener* AudioSystem::listener() const {
  for (const auto& l : listeners_)
    if (l && l->isActiveAndEnabled()) return l.get();
  return nullptr;
}

// Does not erase the voice, because Advance is still indexing voices_ when it calls this. With the
// source already destroyed, only the channel is left to return.
void AudioSystem::Finish(Voice& voice) {
  if (output_ && voice.channel >= 0) output_->Release(voice.channel);
  voice.channel = -1;
  if (AudioSource* source = voice.source.get()) {
    source->playingClip_.reset();
    source->playing_ = source->paused_ = false;
    source->time_ = 0;
    source->channel_ = -1;
  }
  voice.source.reset();  // swept after the pass
}

void AudioSystem::Mix(Voice& voice, const AudioListener* ear) {
  AudioSource* source = voice.source.get();
  if (!source || !output_ || voice.channel < 0) return;
  float gain = std::clamp(source->volume, 0.0f, 1.0f);
  float pan = 0;
  float blend = std::clamp(source->spatialBlend, 0.0f, 1.0f);
  if (blend > 0 && ear) {
    Vec3 offset = source->transform().position() - ear->transform().position();
    gain *= source->DistanceGain(glm::length(offset));
    float side = glm::dot(Normalized(offset), ear->transform().right());
    // With a source directly to the right, spread 120 and blend 0.5, pan is 1 * cos(60 degrees) *
    // 0.5 = 0.25.
    pan = side * std::cos(glm::radians(source->spread) * 0.5f) * blend;
  } else if (blend > 0 && !warnedNoListener_) {
    LogWarning("audio", "no audio listener in the scene; 3D sounds are heard as 2D");
    warnedNoListener_ = true;
  }
  output_->SetGain(voice.channel, gain, pan);
}

void AudioSystem::Advance(float seconds) {
  // Written as a negation so that NaN also becomes 0 instead of sticking in time_.
  if (!(seconds > 0)) seconds = 0;
  const AudioListener* ear = listener();
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& voice = voices_[i];
    AudioSource* source = voice.source.get();
    if (!source) {
      Finish(voice);  // destroyed without stopping: its channel still has to come back
      continue;
    }
    // Comes before the clip check, so a clip swapped during a pause ends the source only after it
    // is unpaused.
    if (source->paused_) continue;
    // Swapping the clip under a playing source stops it; Play starts the new one.
    float length = source->playingClip_ ? source->playingClip_->length() : 0.0f;
    if (source->clip != source->playingClip_ || length <= 0) {
      Finish(voice);
      continue;
    }
    source->time_ += seconds;
    if (source->time_ >= length) {
      if (!source->loop) {
        Finish(voice);
        continue;
      }
      // Handles frames longer than the clip: with length 2, a time of 7 wraps to 1.
      source->time_ = std::fmod(source->time_, length);
    }
    if (output_ && voice.channel >= 0 && source->loop && output_->Drained(voice.channel))
      output_->Replay(voice.channel, source->playingClip_, 0, true);
    Mix(voice, ear);
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.source; });
}

void AudioSystem::LateFrame() {
  Advance(engine_.unscaledDeltaTime());
  // Runs after Advance, so a clip last held by a source that just finished is dropped in the same
  // frame.
  if (output_) output_->DropUnusedClips();
}

}  // namespace zen
