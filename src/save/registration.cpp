// The save layer's registered types and start-up hooks.
#include "save/registration.h"

#include <mutex>

#include "engine/core/startup.h"
#include "save/level_manager.h"
#include "save/runtime_level.h"
#include "save/save_file.h"
#include "save/settings.h"

namespace Vantrel::Save {

void RegisterSaveTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    zen::RegisterTypes<RuntimeLevelManager, RuntimeLevel, SaveFile, Settings>();

    using zen::StartupHooks, zen::StartupPhase;
    // After the data asset registry (20), before the settings (40) and the audio manager (50).
    StartupHooks::Register(StartupPhase::BeforeSceneLoad, 30, "SaveFile.LoadSaveFile", &SaveFile::LoadSaveFile);
    // After the save file (30), before the audio manager (50), which reads the volumes.
    StartupHooks::Register(StartupPhase::BeforeSceneLoad, 40, "Settings.Load", &Settings::Load);
  });
}

}  // namespace Vantrel::Save
