// The process-wide owner of the level being played: starts, finishes and restarts levels,
// books won levels into the save file and holds the paused state with the global time scale.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/reflection.h"
#include "save/runtime_level.h"

namespace Vantrel::Save {

class RuntimeLevelManager {
  ZEN_RECORD(RuntimeLevelManager)
 public:
  // Created on first use; lives until the process ends.
  static RuntimeLevelManager& Instance();

  // Empty between levels. Holders keep the level alive after it has been dropped.
  const std::shared_ptr<RuntimeLevel>& Current() const { return _current; }

  bool IsPaused() const { return _isPaused; }
  // Pausing sets the engine's global time scale to 0, unpausing back to 1.
  void SetIsPaused(bool value);

  void StartNewLevel(int32_t index);
  // `isFinished` true: the level was won.
  void FinishCurrentLevel(bool isFinished);
  // Reloads the active scene (carried out on the next frame) and starts the level last
  // selected in the level list.
  void Restart();
  // No level, not paused and nobody listening, as at process start; the test harness runs
  // many games in one process. The engine's time scale is left to the engine.
  void ResetState();

  zen::Event<RuntimeLevel&> OnNewLevelStart;
  zen::Event<const LevelData&> OnLevelFinish;

 private:
  RuntimeLevelManager() = default;
  void Unpause();

  bool _isPaused = false;
  std::shared_ptr<RuntimeLevel> _current;
};

}  // namespace Vantrel::Save
