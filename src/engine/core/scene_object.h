// Scene objects: a name, a tag, a layer, an active flag, a transform and components.
// Objects are owned by the engine (or, for templates, by their Template); everything else
// holds them through Ref<SceneObject>.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace zen {

class Engine;
class Scene;
class Template;

namespace detail {
// T declares its own registered type (ZEN_OBJECT), rather than only inheriting one, so a
// component is a T exactly when its registered type derives from T's.
template <class T>
concept OwnRegisteredComponent = std::is_base_of_v<Component, T> && requires {
  &T::GetType;
} && std::is_same_v<decltype(&T::GetType), const TypeInfo& (T::*)() const>;

// `c` as a T, or null; by type id for registered types, else through the language.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (OwnRegisteredComponent<T>) {
    return c->GetType().DerivesFrom(T::StaticType()) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}
}  // namespace detail

class SceneObject final : public Object {
  ZEN_OBJECT(SceneObject, Object)
 public:
  // Creates an object in the active scene of the current engine, at the origin.
  static SceneObject* Create(std::string name = "New Object");
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }

  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponentInternal(std::make_unique<T>()));
  }
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // Depth-first over this object and its descendants, in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_->children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  // By registered type name (the type or one of its bases); null when absent.
  Component* GetComponent(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The scene the object belongs to (that of its root); null for template objects.
  Scene* scene() const;
  bool IsPrototype() const { return engine_ == nullptr; }
  Engine* engine() const { return engine_; }

  // Lookups over the live objects of the current engine.
  static SceneObject* Find(std::string_view name);  // active objects only
  static SceneObject* FindWithTag(std::string_view tag);
  static std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag);

  // Template objects only: make an object with no engine (used by content loading).
  static std::unique_ptr<SceneObject> CreatePrototype(std::string name);

 private:
  friend struct TreeCopier;
  friend struct ContentLoader;
  friend class Engine;
  friend class Transform;
  friend class Component;
  friend Component* detail::AttachNewComponent(SceneObject&, std::unique_ptr<Component>);
  SceneObject(Engine* engine, std::string name);
  Component* AddComponentInternal(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroying_) out.push_back(t);
    for (auto* child : transform_->children()) child->gameObject().CollectInChildren(out, includeInactive);
  }

  Engine* engine_ = nullptr;
  Scene* scene_ = nullptr;  // for roots; children take their root's
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  bool destroyQueued_ = false;  // Destroy was called; it happens at the end of the frame
  bool created_ = false;        // creation callbacks ran (objects made inactive defer them)
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  size_t storeIndex_ = 0;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace zen
