// A headless engine over this folder's test content, with a private data folder.
#pragma once
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "support/test_engine.h"

namespace zen::testing {

// The fixture's configuration, for tests of the engine's own construction.
inline EngineConfig TestConfig(const std::string& dataRoot = ZENTHOS_TEST_DATA) {
  EngineConfig cfg = MakeTestConfig({.content = Content::None, .rootsBefore = {dataRoot}});
  cfg.dataDir = ScratchDataDir("test");
  return cfg;
}

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() : harness({.area = "test"}), engine(harness.engine()) {}
  void Frames(int n, float dt = kFrameSeconds) { harness.Step(n, dt); }
  TestEngine harness;
  Engine& engine;
};

}  // namespace zen::testing
