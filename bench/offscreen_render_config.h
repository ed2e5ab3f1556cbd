// The engine configuration of the benchmarks that draw the render tests' scenes: that
// content over the game's, a 1280x720 window through SDL's offscreen driver, muted, no
// start-up hooks and a data folder of the benchmark's own.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/window.h"

namespace zen::bench {

inline EngineConfig OffscreenRenderConfig(const std::string& name) {
  UseOffscreenVideo();
  EngineConfig cfg;
  const std::filesystem::path data =
      std::filesystem::path(ZENTHOS_ASSETS_DIR).parent_path() / "tests" / "render" / "data";
  cfg.assetRoots = {data, ZENTHOS_ASSETS_DIR};
  cfg.dataDir = std::filesystem::temp_directory_path() / ("zenthos-bench-" + name + "-" + std::to_string(::getpid()));
  cfg.headless = false;
  cfg.mute = true;
  cfg.runStartupHooks = false;
  cfg.windowWidth = 1280;
  cfg.windowHeight = 720;
  cfg.withoutSubsystems = {"audio"};
  return cfg;
}

}  // namespace zen::bench
