// A headless engine without platform layers, for the toolbox tests. The test data folder is
// searched after the game's assets, so the real registry files are the ones loaded.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "support/game_config.h"
#include "support/test_engine.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<zen::testing::TestEngine>(
        zen::testing::TestEngineOptions{.content = zen::testing::Content::Game,
                                        .rootsAfter = {ZENTHOS_TEST_DATA},
                                        .without = {"window", "render", "audio", "tween", "input", "ui"},
                                        .area = "toolbox"});
  }
  void TearDown() override { harness_.reset(); }
  zen::Engine& engine() { return harness_->engine(); }

 private:
  std::unique_ptr<zen::testing::TestEngine> harness_;
};
