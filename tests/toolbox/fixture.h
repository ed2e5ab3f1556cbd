// A headless engine without platform layers, for the toolbox tests. The test data folder is
// searched after the game's assets, so the real registry files are the ones loaded.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "support/game_config.h"
#include "support/scratch_dir.h"

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zen::testing::ScratchDataDir("toolbox");
    std::filesystem::create_directories(dir_);
    zen::EngineConfig cfg = zen::testing::GameContentConfig();
    cfg.dataDir = dir_;
    cfg.seed = 7;
    cfg.assetRoots.push_back(ZENTHOS_TEST_DATA);
    cfg.runStartupHooks = false;
    cfg.withoutSubsystems = {"window", "render", "audio", "tween", "input", "ui"};
    engine_ = std::make_unique<zen::Engine>(cfg);
  }
  void TearDown() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  zen::Engine& engine() { return *engine_; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<zen::Engine> engine_;
};
