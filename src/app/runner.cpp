// The frame loop of the game in a window and headless.
#include "app/runner.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "save/level_manager.h"

namespace zen::app {

EngineConfig MakeConfig(const CommonOptions& common) {
  EngineConfig config = EngineConfig::Defaults();
  if (!common.dataDir.empty()) config.dataDir = common.dataDir;
  config.seed = common.seed;
  config.headless = common.headless;
  config.mute = common.mute || common.headless;
  config.fullscreen = common.fullscreen;
  config.windowWidth = common.width;
  config.windowHeight = common.height;
  return config;
}

void StartGame(Engine& engine, const std::string& scene, int level) {
  // The gameplay scene expects a level to be running when it loads, as the level list
  // starts one right after it begins loading the scene.
  if (scene == "_Gameplay") Vantrel::Save::RuntimeLevelManager::Instance().StartNewLevel(std::max(level, 0));
  engine.Start(scene);
}

int RunGame(const RunOptions& options) {
  Engine engine(MakeConfig(options.common));
  StartGame(engine, options.scene, options.level);
  if (options.common.headless) {
    engine.RunFixed(options.frames, 1.0f / 60.0f);
    return 0;
  }
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  for (uint64_t frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    if (engine.quitRequested()) break;
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    engine.Frame(frame == 0 ? 1.0f / 60.0f : dt);
  }
  return 0;
}

}  // namespace zen::app
