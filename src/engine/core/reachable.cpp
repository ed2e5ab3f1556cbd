// The walk over a loaded scene's components and the templates they name.
#include "engine/core/reachable.h"

#include <unordered_set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"

namespace zen {

namespace {
struct Walk {
  const std::function<void(Component&)>& visit;
  std::unordered_set<const Template*> seen;
  std::vector<const Template*> pending;

  void Object(const SceneObject& go) {
    for (const auto& c : go.components()) {
      visit(*c);
      ForEachFieldValue<Template>(*c, [&](const std::shared_ptr<Template>& t) {
        if (seen.insert(t.get()).second) pending.push_back(t.get());
      });
    }
  }
  void Tree(const SceneObject& root) {
    Object(root);
    for (Transform* child : root.transform().children()) Tree(child->gameObject());
  }
};
}  // namespace

void ForEachReachableComponent(Engine& engine, const std::function<void(Component&)>& visit) {
  Walk walk{visit, {}, {}};
  // By index: a visit may not add objects, but the list is the engine's own.
  const auto& objects = engine.objects();
  for (size_t i = 0; i < objects.size(); ++i) walk.Object(*objects[i]);
  while (!walk.pending.empty()) {
    const Template* t = walk.pending.back();
    walk.pending.pop_back();
    walk.Tree(t->root());
  }
}

}  // namespace zen
