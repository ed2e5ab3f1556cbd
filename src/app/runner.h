// Running the game: the engine configured from the command line and its frame loop.
#pragma once
#include <memory>
#include <string>

#include "app/commands.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace zen::app {

struct RunOptions {
  CommonOptions common;
  uint64_t frames = 0;
  std::string scene;
  int level = -1;
};

EngineConfig MakeConfig(const CommonOptions& common);
// Starts `scene` (empty: the first of the build list); for the gameplay scene the level is
// started first, as the level list would.
void StartGame(Engine& engine, const std::string& scene, int level);
// The sim commands' start of a level, as the level list starts it for a returning player:
// the choice is remembered, the gameplay scene begins loading and the level starts. The
// first-run how-to-play window, which would pause the level until dismissed, does not open.
// Returns the scene's loading.
std::shared_ptr<AsyncOperation> StartLevelForPilot(int level);
// Windowed (real-time frames) or headless (fixed 1/60 s frames) play.
int RunGame(const RunOptions& options);

}  // namespace zen::app
