// Internal: copies a stored or live hierarchy without running callbacks. Used by cloning
// (into a scene) and by content loading (templates placed inside templates or scenes).
#pragma once
#include <memory>
#include <vector>

#include "engine/core/scene_object.h"

namespace zen {

struct TreeCopier {
  Engine* engine;  // null for a stored (template) copy
  CloneContext ctx;
  std::vector<std::unique_ptr<SceneObject>> made;
  std::vector<std::pair<const Component*, Component*>> components;

  SceneObject* Copy(const SceneObject& src, Transform* parent);
  void CopyFields();
};

}  // namespace zen
