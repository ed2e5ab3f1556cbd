// zenthos sim: one level played headless by a built-in pilot (comes with the gameplay).
#include <cstdio>

#include "app/commands.h"

namespace zen::app {

int RunSim(const SimOptions&) {
  std::fprintf(stderr, "zenthos sim: the gameplay scene is not part of this build yet\n");
  return 3;
}

}  // namespace zen::app
