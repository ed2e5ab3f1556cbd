// The platform folder's registration: the window, made only when the engine has one.
#include "engine/registration.h"

namespace zen {

void RegisterPlatformTypes() { RegisterWindowSubsystem(); }

}  // namespace zen
