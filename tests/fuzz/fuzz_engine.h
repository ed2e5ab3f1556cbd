// One headless engine for a fuzz program's whole run, on a scratch data folder, with the
// game's start-up hooks run as at launch (the registries, the save file, the settings).
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/startup.h"
#include "support/game_config.h"

namespace fuzz {

inline zen::Engine& SharedEngine() {
  static std::unique_ptr<zen::Engine> engine = [] {
    setenv("ZENTHOS_LOG_QUIET", "1", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto dir = std::filesystem::temp_directory_path() / ("zenthos-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    zen::EngineConfig config = zen::testing::GameContentConfig();
    config.dataDir = dir;
    config.headless = true;
    config.mute = true;
    config.seed = 1;
    auto e = std::make_unique<zen::Engine>(config);
    for (auto* hook : zen::StartupHooks::Of(zen::StartupPhase::BeforeSceneLoad)) hook->run();
    return e;
  }();
  return *engine;
}

}  // namespace fuzz
