// A headless engine over this folder's scenes and configuration plus the generated clips,
// with the settings and the audio manager brought up as the start-up hooks do.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "audio/audio_manager.h"
#include "audio/players.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer_output.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "save/settings.h"
#include "support/test_engine.h"

namespace gameaudio_test {

// Only `roots` are searched; silent, or the real mixer on SDL's dummy driver.
inline zen::testing::TestEngineOptions Options(std::vector<std::filesystem::path> roots, bool device) {
  return {
      .content = zen::testing::Content::None, .rootsBefore = std::move(roots), .sound = device, .area = "gameaudio"};
}

class AudioTest : public ::testing::Test {
 protected:
  explicit AudioTest(std::vector<std::filesystem::path> roots = {ZENTHOS_TEST_DATA, ZENTHOS_GENERATED_ASSETS_DIR},
                     bool device = false)
      : harness(Options(std::move(roots), device)), engine(harness.engine()) {
    zen::SetLogSink([this](zen::LogLevel level, std::string_view context, std::string_view message) {
      if (level == zen::LogLevel::Error) errors.push_back(std::string(context) + ": " + std::string(message));
    });
    Vantrel::Save::Settings::Load();
    Vantrel::Audio::AudioManager::InitializeManager();
  }
  ~AudioTest() override { zen::SetLogSink({}); }

  Vantrel::Audio::AudioManager& manager() { return *Vantrel::Audio::AudioManager::Instance(); }
  zen::AudioSource& music() { return *manager().musicPlayer()->source(); }

  // Loads a scene as a game would: asked for now, carried out at the start of the next frame.
  void Load(const std::string& scene) {
    zen::SceneManager::LoadScene(scene);
    engine.Frame(kDt);
  }
  void Seconds(double s) { harness.RunFor(s, kDt); }
  std::vector<Vantrel::Audio::AudioSourceObject*> Sources() const {
    std::vector<Vantrel::Audio::AudioSourceObject*> out;
    for (auto& go : engine.objects())
      if (go->name() == "Source")
        if (auto* s = go->GetComponent<Vantrel::Audio::AudioSourceObject>()) out.push_back(s);
    return out;
  }

  static constexpr float kDt = 1.0f / 64.0f;
  zen::testing::TestEngine harness;
  zen::Engine& engine;
  std::vector<std::string> errors;
};

}  // namespace gameaudio_test
