// Fuzzes the content reader: any text read as a scene, template or data asset file either
// fails with a ContentError or loads; a loaded scene or template is then instantiated in
// the running engine and destroyed again.
#include <cstdint>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "fuzz_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zen::Engine& engine = fuzz::SharedEngine();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    zen::Json json = zen::ParseContentText(text, "fuzz.json");
    if (json.is_object() && json.contains("objects")) {
      zen::InstantiateSceneJson(engine, json, "fuzz.json");
    } else if (auto asset = zen::AssetFromJson(json, "fuzz.json")) {
      if (auto* tpl = dynamic_cast<zen::Template*>(asset.get())) engine.Clone(tpl->root(), nullptr, nullptr, nullptr);
    }
  } catch (const zen::ContentError&) {
  }
  // Whatever was made, also by a load that failed halfway, goes before the next input.
  auto roots = engine.activeScene().GetRootGameObjects();
  if (roots.empty()) return 0;
  for (auto* go : roots) engine.DestroyImmediate(go);
  engine.Frame(1.0f / 60.0f);  // clears what was destroyed
  return 0;
}
