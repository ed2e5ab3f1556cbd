// Engines for the audio tests: silent (headless) or with the real mixer on SDL's dummy
// audio driver, over this folder's content and the generated clips; and clip makers.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "support/test_engine.h"

namespace zen::testing {

// This folder's content and the generated clips; silent, or the real mixer on SDL's dummy
// driver with no window.
inline TestEngineOptions AudioOptions(bool device) {
  return {.rootsAfter = {ZENTHOS_GENERATED_ASSETS_DIR}, .sound = device, .area = "audio"};
}

// A silent clip of exactly `seconds` (frames are whole at 16 kHz for the lengths used here).
inline std::shared_ptr<AudioClip> SilentClip(double seconds, int channels = 1) {
  constexpr int kRate = 16000;
  auto frames = static_cast<size_t>(seconds * kRate);
  return AudioClip::FromPcm(std::vector<int16_t>(frames * channels, 0), kRate, channels, "silence");
}

class AudioEngineTest : public ::testing::Test {
 protected:
  explicit AudioEngineTest(bool device = false) : harness(AudioOptions(device)), engine(harness.engine()) {}

  // Frames of 1/64 s: a binary fraction, so positions add up exactly.
  static constexpr float kDt = 1.0f / 64.0f;
  void Frames(int n) { harness.Step(n, kDt); }
  AudioSystem& audio() { return *engine.Get<AudioSystem>(); }
  AudioSource* Source(std::shared_ptr<AudioClip> clip, bool loop = false) {
    auto* go = SceneObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    s->loop = loop;
    return s;
  }

  TestEngine harness;
  Engine& engine;
};

}  // namespace zen::testing
