// Where the engine's folders meet: pointer events on scene objects (input, physics and
// cameras) and the render-physics bridge.
#include "engine/registration.h"

namespace zen {

void RegisterInteractionTypes() {
  RegisterPointerObjectsSubsystem();
  InstallPhysicsBridge();
}

}  // namespace zen
