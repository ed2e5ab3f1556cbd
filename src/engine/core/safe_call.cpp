// Logging of failed callbacks and the snapshot of an object's behaviours.
#include "engine/core/safe_call.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace zen {

void LogCallbackFailure(std::string_view layer, const Component& c, std::string_view callback, std::string_view what) {
  LogError(layer, "{}.{} on '{}' failed: {}", c.GetType().name, callback, c.gameObject().name(), what);
}

void AppendBehaviours(const SceneObject& go, std::vector<Ref<Behaviour>>& out) {
  for (auto& c : go.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive()) out.emplace_back(b);
}

}  // namespace zen
