// Fixtures of the hazard tests: a bare headless engine over the game's content with no
// scene loaded (nothing else draws random numbers or runs behaviours), and helpers to make
// small templates in place.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "support/game_config.h"
#include "support/scratch_dir.h"

namespace zen::testing {

inline EngineConfig BareConfig() {
  EngineConfig cfg = zen::testing::GameContentConfig();
  cfg.dataDir = ScratchDataDir("hazards");
  cfg.seed = 11;
  cfg.headless = true;
  cfg.mute = true;
  cfg.runStartupHooks = false;
  return cfg;
}

class BareTest : public ::testing::Test {
 protected:
  BareTest() : engine(BareConfig()) {}
  ~BareTest() override {
    SetLogSink(nullptr);
    std::filesystem::remove_all(engine.config().dataDir);
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
  }
  // Collects the log lines from here on.
  void CaptureLog() {
    SetLogSink([this](LogLevel, std::string_view, std::string_view message) { log.emplace_back(message); });
  }
  int Count(std::string_view line) const {
    int n = 0;
    for (auto& l : log) n += l == line ? 1 : 0;
    return n;
  }
  Engine engine;
  std::vector<std::string> log;
};

inline std::shared_ptr<Template> MakeTemplate(const std::string& json) {
  return Template::FromJson(Json::parse(json), "test template");
}

}  // namespace zen::testing
