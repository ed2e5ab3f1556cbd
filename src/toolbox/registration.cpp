// The toolbox layer's registered types and start-up hooks.
#include "toolbox/registration.h"

#include <mutex>

#include "engine/core/startup.h"
#include "toolbox/asset_paths.h"
#include "toolbox/dictionary.h"
#include "toolbox/extensions.h"
#include "toolbox/instancing.h"
#include "toolbox/profiles.h"
#include "toolbox/random.h"
#include "toolbox/registry.h"

// Makes the toolbox's types known to the type registry and queues its start-up hooks, at most once
// per process. Types go first because ScriptableDBLoader::Create later searches the registry for
// types to load, so a registry class missing from these lists would never get its asset.
// Concurrent callers wait until the first has finished, and if the lambda throws, the flag stays
// unset and the next call runs it again from the top. The hooks are only recorded here;
// RandomExtensions::Init belongs to the phase after scene load.
void RegisterToolboxTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    zen::RegisterTypes<AssetPath, AssetPathTemplate, AssetPathAudio, AssetPathScene, AssetPathText>();
    zen::RegisterTypes<ISerializationCallbackReceiver, StringVector3Table, StringPairTable, StringObjectTable,
                       StringSceneObjectTable, ObjectPairTable>();
    zen::RegisterTypes<DoNotDestroyOnLoad_perName, VectorArray>();
    zen::RegisterTypes<toolbox::PropertySettings, PerShaderPropSettings::Settings, PerShaderPropSettings,
                       PerShaderPropSettingsDB, PerRendPropSettings, SetInstancingBase, SetInstancingBehaviour>();
    zen::RegisterTypes<ProfileBase<>, GradientKey, Gradient, ColorProfile, FloatProfile, ProfileV2, ProfileV4>();
    zen::RegisterTypes<ColorDB, FloatDB, Vector2DB, Vector4DB, CopyPaste, SaveAsCopyPaste, CustomColorBlock,
                       ColorBlockProfile>();
    zen::RegisterTypes<ScriptableDB<void>, PlanetsDB, DeveloperOptions>();

    using zen::StartupHooks, zen::StartupPhase;
    StartupHooks::Register(StartupPhase::BeforeSceneLoad, 10, "RuntimeExtensionsTools.Init",
                           &RuntimeExtensionsTools::Init);
    StartupHooks::Register(StartupPhase::BeforeSceneLoad, 20, "ScriptableDBLoader.Create", &ScriptableDBLoader::Create);
    StartupHooks::Register(StartupPhase::AfterSceneLoad, 10, "RandomExtensions.Init", &RandomExtensions::Init);
  });
}
