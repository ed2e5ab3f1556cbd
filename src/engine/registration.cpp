// The engine layer's registration: every engine folder, in a fixed order, once.
#include "engine/registration.h"

#include <mutex>

namespace zen {

void RegisterEngineTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterCoreTypes();
    RegisterPlatformTypes();
    RegisterInputTypes();
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterUiTypes();
    RegisterTweenTypes();
    RegisterInteractionTypes();
  });
}

}  // namespace zen
