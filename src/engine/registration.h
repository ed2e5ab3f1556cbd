// Registration of the engine layer: its types, its subsystems, the resource loaders of its
// file formats and the render-physics bridge. The app and the test programs call
// RegisterEngineTypes() once before the first engine is made; each engine folder lists what
// it brings in its own Register...Types function.
#pragma once

namespace zen {

// Registers everything of the engine layer; a second call does nothing.
void RegisterEngineTypes();

// The engine folders, in the order RegisterEngineTypes calls them.
void RegisterCoreTypes();
void RegisterPlatformTypes();
void RegisterInputTypes();
void RegisterPhysicsTypes();
void RegisterRenderTypes();
void RegisterAudioTypes();
void RegisterUiTypes();
void RegisterTweenTypes();
void RegisterInteractionTypes();

// Defined beside what they register; called by the folder lists above.
void RegisterWindowSubsystem();
void RegisterGamepadSubsystem();
void RegisterInputSubsystem();
void RegisterActionsSubsystem();
void RegisterPhysicsSubsystem();
void RegisterRenderSubsystem();
void RegisterTextureLoader();
void RegisterGltfLoader();
void RegisterAudioSubsystem();
void RegisterAudioClipLoader();
void RegisterUiSubsystem();
void RegisterUiNavigationSubsystem();
void RegisterFontLoader();
void RegisterTweenSubsystem();
void RegisterPointerObjectsSubsystem();
void InstallPhysicsBridge();

}  // namespace zen
