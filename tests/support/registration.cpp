// The test programs register every layer as the game does at launch.
#include "support/registration.h"

#include "app/registration.h"

namespace zen::testing {

void RegisterAllLayers() { app::RegisterAllLayers(); }

}  // namespace zen::testing
