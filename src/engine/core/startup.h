// Start-up hooks: static operations the engine runs once at launch, either before the first
// scene loads or right after it has loaded, in ascending `order` (ties: registration order).
//
//   ZEN_STARTUP_HOOK(BeforeSceneLoad, 30, "SaveFile.LoadSaveFile") { SaveFile::LoadSaveFile(); }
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

#define ZEN_STARTUP_HOOK(Phase, Order, Name) \
  ZEN_STARTUP_HOOK_IMPL(Phase, Order, Name, ZEN_CONCAT(zen_startup_, __LINE__))
#define ZEN_STARTUP_HOOK_IMPL(Phase, Order, Name, Fn)                                      \
  static void Fn();                                                                        \
  [[maybe_unused]] static const bool ZEN_CONCAT(Fn, _registered) =                         \
      (::zen::StartupHooks::Register(::zen::StartupPhase::Phase, Order, Name, &Fn), true); \
  static void Fn()
