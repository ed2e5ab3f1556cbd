// The walk over the templates a loaded scene names.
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

  // Notes the templates the object's components name; visits the components themselves
  // only when they belong to a template.
  void Object(const SceneObject& go, bool inTemplate) {
    for (const auto& c : go.components()) {
      if (inTemplate) visit(*c);
      ForEachFieldValue<Template>(*c, [&](const std::shared_ptr<Template>& t) {
        if (seen.insert(t.get()).second) pending.push_back(t.get());
      });
    }
  }
  void Tree(const SceneObject& root) {
    Object(root, true);
    for (Transform* child : root.transform().children()) Tree(child->gameObject());
  }
};
}  // namespace

void ForEachTemplateComponent(Engine& engine, const std::function<void(Component&)>& visit) {
  Walk walk{visit, {}, {}};
  for (const auto& go : engine.objects()) walk.Object(*go, false);
  while (!walk.pending.empty()) {
    const Template* t = walk.pending.back();
    walk.pending.pop_back();
    walk.Tree(t->root());
  }
}

}  // namespace zen
