// A headless engine over this folder's test content, with a private data folder.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "support/scratch_dir.h"

namespace zen::testing {

inline EngineConfig TestConfig(const std::string& dataRoot = ZENTHOS_TEST_DATA) {
  EngineConfig cfg;
  cfg.assetRoots = {dataRoot};
  cfg.dataDir = ScratchDataDir("test");
  cfg.seed = 7;
  cfg.headless = true;
  cfg.mute = true;
  cfg.runStartupHooks = false;
  return cfg;
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : engine(TestConfig()) {}
  ~EngineTest() override { std::filesystem::remove_all(engine.config().dataDir); }
  void Frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
  Engine engine;
};

}  // namespace zen::testing
