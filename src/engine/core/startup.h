// Start-up hooks: static operations the engine runs once at launch, either before the first
// scene loads or right after it has loaded, in ascending `order` (ties: registration order).
// Each layer registers its hooks from its Register...Types function:
//
//   StartupHooks::Register(StartupPhase::BeforeSceneLoad, 30, "SaveFile.LoadSaveFile", &SaveFile::LoadSaveFile);
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace zen {

enum class StartupPhase { BeforeSceneLoad, AfterSceneLoad };

struct StartupHook {
  StartupPhase phase;
  int order;
  std::string name;
  std::function<void()> run;
};

class StartupHooks {
 public:
  static void Register(StartupPhase phase, int order, std::string name, std::function<void()> run);
  // The hooks of one phase, sorted.
  static std::vector<const StartupHook*> Of(StartupPhase phase);
};

}  // namespace zen
