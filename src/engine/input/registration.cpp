// The input folder's registration: game controllers, pointer and keys, named actions.
#include "engine/registration.h"

namespace zen {

void RegisterInputTypes() {
  RegisterGamepadSubsystem();
  RegisterInputSubsystem();
  RegisterActionsSubsystem();
}

}  // namespace zen
