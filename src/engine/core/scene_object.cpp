// Scene objects: components, activation and lookups.
#include "engine/core/scene_object.h"

#include "engine/core/engine.h"

namespace zen {

// Builds scene objects around a Transform, attaches components, passes activation down the tree
// and searches the live objects. A null engine marks a template object: its components are only
// stored, and its layer and activation changes are reported to nobody. With an engine, new
// components are handed to it for attaching, and flips of the hierarchy flag are announced to it.
// The static lookups scan the current engine's objects and skip those inactive or being destroyed.
SceneObject::SceneObject(Engine* engine, std::string name) : engine_(engine), name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->owner_ = this;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() = default;

std::unique_ptr<SceneObject> SceneObject::CreatePrototype(std::string name) {
  return std::unique_ptr<SceneObject>(new SceneObject(nullptr, std::move(name)));
}

SceneObject* SceneObject::Create(std::string name) { return Engine::Current().CreateObject(std::move(name)); }

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw std::invalid_argument("layer " + std::to_string(layer) + " is outside 0..31");
  if (layer_ == layer) return;
  layer_ = layer;
  // Reached only when the layer really changed, so a differing count means a real change.
  if (engine_) ++engine_->layerChanges_;
}

Component* SceneObject::AddComponent(const TypeInfo& type) {
  if (!type.addComponent) throw std::invalid_argument(type.name + " is not a component type that can be added");
  if (&type == &Transform::StaticType()) throw std::invalid_argument("an object has exactly one Transform");
  return type.addComponent(*this);
}

Component* SceneObject::AddComponentInternal(std::unique_ptr<Component> c) {
  // Checked again here because the typed AddComponent and AttachNewComponent arrive without
  // passing the TypeInfo overload.
  if (dynamic_cast<Transform*>(c.get())) throw std::invalid_argument("an object has exactly one Transform");
  c->owner_ = this;
  // Taken before the move below, which leaves c empty.
  Component* raw = c.get();
  if (engine_) return engine_->AttachComponent(*this, std::move(c));
  components_.push_back(std::move(c));
  return raw;
}

Component* SceneObject::GetComponent(std::string_view typeName) const {
  const TypeInfo* type = TypeRegistry::Get().Find(typeName);
  if (!type) return nullptr;
  for (auto& c : components_)
    if (!c->destroying_ && c->GetType().IsA(*type)) return c.get();
  return nullptr;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Under an inactive parent, SetActive(true) only records activeSelf_; the object becomes active
  // in the hierarchy once its parent does.
  Transform* p = transform_->parent();
  UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy_ : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    // Stored before the engine is told, so callbacks already read the new state.
    activeInHierarchy_ = now;
    if (engine_ && !destroying_) engine_->ActiveChanged(*this, now);
  }
  // Copy: callbacks may reparent children.
  auto kids = transform_->children();
  // The flag is read afresh for each child, so a callback that switches this object affects the
  // children still to come.
  for (Transform* c : kids) c->gameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

Scene* SceneObject::scene() const {
  // Only the root's scene_ counts; SetParent clears it on a root that becomes a child.
  const Transform* t = transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject().scene_;
}

SceneObject* SceneObject::Find(std::string_view name) {
  for (auto& go : Engine::Current().objects())
    if (go->activeInHierarchy_ && !go->destroying_ && go->name_ == name) return go.get();
  return nullptr;
}

SceneObject* SceneObject::FindWithTag(std::string_view tag) {
  for (auto& go : Engine::Current().objects())
    if (go->activeInHierarchy_ && !go->destroying_ && go->tag_ == tag) return go.get();
  return nullptr;
}

std::vector<SceneObject*> SceneObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<SceneObject*> out;
  for (auto& go : Engine::Current().objects())
    if (go->activeInHierarchy_ && !go->destroying_ && go->tag_ == tag) out.push_back(go.get());
  return out;
}

Component* detail::AttachNewComponent(SceneObject& go, std::unique_ptr<Component> component) {
  return go.AddComponentInternal(std::move(component));
}

ZEN_REGISTER(SceneObject, "SceneObject") {}

}  // namespace zen
