// The tween folder's registration: the subsystem that advances tweens each frame.
#include "engine/registration.h"

namespace zen {

void RegisterTweenTypes() { RegisterTweenSubsystem(); }

}  // namespace zen
