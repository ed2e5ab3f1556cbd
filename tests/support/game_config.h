// The game's engine configuration over the source tree's content, for tests and
// benchmarks that run the game's own scenes, templates and font.
#pragma once
#include "app/identity.h"

namespace zen::testing {

inline EngineConfig GameContentConfig() {
  EngineConfig c = app::GameIdentity();
  c.assetRoots = {ZENTHOS_ASSETS_DIR, ZENTHOS_GENERATED_ASSETS_DIR};
  c.dataDirVariable.clear();  // tests name their own data folders
  return c;
}

}  // namespace zen::testing
