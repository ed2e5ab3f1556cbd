// Creating, cloning, activating and destroying scene objects and components.
#include <algorithm>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/tree_copier.h"

namespace zen {

namespace {
// Lists the object before its descendants, parent first. RunCreation and DestroyNow walk this list
// instead of the live hierarchy, because the callbacks they run may change the hierarchy.
void CollectSubtree(SceneObject& go, std::vector<SceneObject*>& out) {
  out.push_back(&go);
  for (Transform* c : go.transform().children()) CollectSubtree(c->gameObject(), out);
}
}  // namespace

// Builds the bare structure of the copy, subtree included, and records each original with its copy
// in ctx.remap. Component fields are left out; CopyFields fills them and must run after the last
// Copy. Without an engine the result is a prototype.
SceneObject* TreeCopier::Copy(const SceneObject& src, Transform* parent) {
  auto go = engine ? std::unique_ptr<SceneObject>(new SceneObject(engine, src.name()))
                   : SceneObject::CreatePrototype(src.name());
  SceneObject* raw = go.get();
  raw->tag_ = src.tag_;
  raw->layer_ = src.layer_;
  raw->activeSelf_ = src.activeSelf_;
  // Stays inactive until the caller settles the flags with SetActiveFlagsQuietly, once the copy
  // has its final parent.
  raw->activeInHierarchy_ = false;
  Transform& t = raw->transform();
  t.localPosition_ = src.transform().localPosition();
  t.localRotation_ = src.transform().localRotation();
  t.localScale_ = src.transform().localScale();
  if (parent) t.SetParentInternal(parent);
  ctx.remap.emplace(&src, raw);
  ctx.remap.emplace(&src.transform(), &t);
  for (auto& c : src.components()) {
    // The new object already has its own Transform, whose values were copied above, so adding
    // another would be wrong.
    if (c.get() == &src.transform() || c->destroying_) continue;
    const TypeInfo& type = c->GetType();
    if (!type.addComponent) throw std::logic_error(type.name + " cannot be cloned: it has no factory");
    // Added as on a stored object: no callbacks until the whole copy exists.
    Engine* keep = raw->engine_;
    raw->engine_ = nullptr;
    Component* copy = type.addComponent(*raw);
    raw->engine_ = keep;
    copy->enabled_ = c->enabled_;
    ctx.remap.emplace(c.get(), copy);
    components.emplace_back(c.get(), copy);
  }
  // `made` takes ownership before the recursion. Only the unique_ptr moves, so `raw` and the
  // pointers in ctx.remap stay valid.
  made.push_back(std::move(go));
  for (Transform* child : src.transform().children()) Copy(child->gameObject(), &t);
  return raw;
}

// Second pass over the copied components. A field may refer to an object that Copy reaches later,
// so references can be remapped only when every copy is in ctx.remap.
void TreeCopier::CopyFields() {
  for (auto& [src, dst] : components) {
    const TypeInfo& type = src->GetType();
    void* d = type.fromObject(dst);
    const void* s = type.fromObject(const_cast<Component*>(src));
    CopyRecord(type, d, s, ctx);
  }
}

// Only an object without a parent gets a scene here; a child belongs to the scene through its
// root. Under an inactive parent the object is stored, but RunCreation skips it and its creation
// callbacks wait for ActiveChanged.
SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
  auto go = std::unique_ptr<SceneObject>(new SceneObject(this, std::move(name)));
  SceneObject* raw = go.get();
  if (parent) {
    raw->transform().SetParentInternal(parent);
  } else {
    raw->scene_ = activeScene_.get();
  }
  RegisterObject(std::move(go));
  SetActiveFlagsQuietly(*raw, parent ? parent->gameObject().activeInHierarchy_ : true);
  RunCreation(*raw);
  return raw;
}

// storeIndex_ must equal the object's position in objects_; DestroyNow relies on it to remove an
// object without a search.
void Engine::RegisterObject(std::unique_ptr<SceneObject> go) {
  go->storeIndex_ = objects_.size();
  objects_.push_back(std::move(go));
}

// Recomputes the inherited flag down the subtree without callbacks, for hierarchies whose creation
// has not run yet. An object is active only if it and all its ancestors are.
void Engine::SetActiveFlagsQuietly(SceneObject& go, bool parentActive) {
  go.activeInHierarchy_ = parentActive && go.activeSelf_;
  for (Transform* c : go.transform().children()) SetActiveFlagsQuietly(c->gameObject(), go.activeInHierarchy_);
}

// The order matters: structure, fields, placement, registration, flags, then callbacks. OnCreate
// of a copy therefore sees a complete hierarchy in its final place, with all of its objects in
// objects_.
SceneObject* Engine::Clone(const SceneObject& original, Transform* parent, const Vec3* position, const Quat* rotation) {
  TreeCopier copier{this, {}, {}, {}};
  // Copied without the parent and attached afterwards: if `parent` lay inside `original`,
  // attaching first would make Copy walk into its own result.
  SceneObject* root = copier.Copy(original, nullptr);
  copier.CopyFields();
  Transform& t = root->transform();
  if (parent) {
    t.SetParentInternal(parent);
  } else {
    root->scene_ = activeScene_.get();
  }
  if (position) t.SetPosition(*position);
  if (rotation) t.SetRotation(*rotation);
  t.MarkWorldDirty();
  for (auto& go : copier.made) RegisterObject(std::move(go));
  SetActiveFlagsQuietly(*root, parent ? parent->gameObject().activeInHierarchy_ : true);
  RunCreation(*root);
  return root;
}

std::vector<SceneObject*> Engine::CloneMany(const std::vector<const SceneObject*>& roots) {
  // One copier for all roots means one remap table. If root A holds a reference into root B, the
  // copy of A refers to the copy of B, whichever was copied first.
  TreeCopier copier{this, {}, {}, {}};
  std::vector<SceneObject*> copies;
  for (const SceneObject* r : roots) copies.push_back(copier.Copy(*r, nullptr));
  copier.CopyFields();
  for (auto& go : copier.made) RegisterObject(std::move(go));
  for (SceneObject* c : copies) {
    c->scene_ = activeScene_.get();
    c->transform().MarkWorldDirty();
    SetActiveFlagsQuietly(*c, true);
  }
  // Callbacks of an earlier copy may destroy a later one, so each is checked again. Its memory is
  // still there, held by graveyard_ until FlushDestroyed.
  for (SceneObject* c : copies)
    if (c->IsAlive() && !c->destroying_) RunCreation(*c);
  return copies;
}

// Brings the active objects of a new hierarchy to life, parents first. Refs are used because a
// callback may destroy objects further down the list. Inactive objects keep created_ false, and
// ActiveChanged creates them when they are first activated.
void Engine::RunCreation(SceneObject& root) {
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  std::vector<Ref<SceneObject>> refs(subtree.begin(), subtree.end());
  for (auto& ref : refs) {
    SceneObject* go = ref.get();
    if (!go || go->destroying_ || !go->activeInHierarchy_ || go->created_) continue;
    // Set before the callbacks: a component that OnCreate adds to this object is not in the list
    // below, so AttachComponent must see created_ and bring it to life itself.
    go->created_ = true;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->components_) comps.emplace_back(c.get());
    for (auto& cref : comps)
      if (Component* c = cref.get()) ComponentCameAlive(*c);
  }
}

// On an object that is inactive or not created yet the component is only stored; RunCreation or
// ActiveChanged runs its callbacks later.
Component* Engine::AttachComponent(SceneObject& go, std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = &go;
  go.components_.push_back(std::move(component));
  if (go.created_ && go.activeInHierarchy_ && !go.destroying_) ComponentCameAlive(*raw);
  return raw;
}

// Runs at most once per component, since created_ is set before any callback. A disabled behaviour
// also joins the callback lists and the pending starts; only OnEnable depends on enabled_.
void Engine::ComponentCameAlive(Component& c) {
  if (c.created_ || c.destroying_) return;
  c.created_ = true;
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    JoinCallbackLists(*b);
    pendingStart_.emplace_back(b);
  }
  Ref<Component> alive(&c);
  CallSafely("engine", c, "OnCreate", [&c] { c.OnCreate(); });
  // OnCreate may have destroyed or disabled the component or deactivated its object, so everything
  // is tested again. If it switched the component off and on, EnabledChanged has already called
  // OnEnable, and enabledCalled_ prevents a second call.
  if (alive && c.enabled_ && c.owner_->activeInHierarchy_ && !c.destroying_ && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    CallSafely("engine", c, "OnEnable", [&c] { c.OnEnable(); });
  }
}

// Handles the components of this one object, not its children. When activating, activeInHierarchy_
// must already be true, because ComponentCameAlive tests it before OnEnable.
void Engine::ActiveChanged(SceneObject& go, bool nowActive) {
  std::vector<Ref<Component>> comps;
  for (auto& c : go.components_) comps.emplace_back(c.get());
  if (nowActive) {
    go.created_ = true;
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c || c->destroying_) continue;
      if (!c->created_) {
        ComponentCameAlive(*c);
      } else if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        CallSafely("engine", *c, "OnEnable", [c] { c->OnEnable(); });
      }
    }
  } else {
    for (auto& ref : comps) {
      Component* c = ref.get();
      // Tests enabledCalled_, not enabled_, so that OnDisable runs only after an OnEnable.
      // Clearing it before the call keeps a nested destroy from calling OnDisable again.
      if (c && c->enabledCalled_) {
        c->enabledCalled_ = false;
        CallSafely("engine", *c, "OnDisable", [c] { c->OnDisable(); });
      }
    }
  }
}

// On an inactive or uncreated component there is no callback; the new enabled_ value takes effect
// when the object is activated.
void Engine::EnabledChanged(Component& c, bool nowEnabled) {
  if (!c.created_ || c.destroying_ || !c.owner_->activeInHierarchy_) return;
  if (nowEnabled && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    CallSafely("engine", c, "OnEnable", [&c] { c.OnEnable(); });
  } else if (!nowEnabled && c.enabledCalled_) {
    c.enabledCalled_ = false;
    CallSafely("engine", c, "OnDisable", [&c] { c.OnDisable(); });
  }
}

// A delay counts in time_, so 2.5 asked for at time 10 falls due at 12.5, when RunInvokes queues
// the object. Without a delay it is queued at once, and stays alive until FlushDestroyed.
void Engine::Destroy(Object* object, float delay) {
  if (!object || !object->IsAlive()) return;
  if (delay > 0.0f) {
    delayedDestroy_.push_back({Ref<Object>(object), time_ + delay});
    return;
  }
  QueueDestroy(object);
}

// An object may be queued twice; the second entry does nothing, as the object is dead by then.
void Engine::QueueDestroy(Object* object) {
  pendingDestroy_.emplace_back(object);
  if (auto* go = dynamic_cast<SceneObject*>(object))
    go->destroyQueued_ = true;
  else if (auto* c = dynamic_cast<Component*>(object))
    c->destroyQueued_ = true;
}

// The behaviour itself, its object or an ancestor of that (destroyed with its subtree).
bool Engine::QueuedForDestroy(const Behaviour& b) {
  if (b.destroyQueued_) return true;
  // QueueDestroy flags only the object it was given, not its subtree, so the ancestors have to be
  // searched.
  for (const Transform* t = &b.gameObject().transform(); t; t = t->parent())
    if (t->gameObject().destroyQueued_) return true;
  return false;
}

// The callbacks run before this returns, but the memory is kept in a graveyard until
// FlushDestroyed, so an object may destroy itself from its own method.
void Engine::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* go = dynamic_cast<SceneObject*>(object)) {
    if (go->engine_ != this) throw std::invalid_argument("DestroyImmediate of an object this engine does not own");
    DestroyNow(*go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyComponentNow(*c);
  } else {
    throw std::invalid_argument("only scene objects and components can be destroyed");
  }
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
  if (!object || object->IsPrototype()) return;
  // The whole tree is kept, because PerformLoad picks what to destroy by the scene of the roots.
  Transform* root = object->transform().root();
  root->gameObject().scene_ = &persistentScene_;
}

void Engine::DestroyNow(SceneObject& go) {
  if (go.destroying_ || !go.IsAlive()) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(go, subtree);
  // The whole subtree is marked before the first callback, so a callback that destroys part of it
  // again returns early and no component in it comes alive any more.
  for (SceneObject* o : subtree) {
    o->destroying_ = true;
    for (auto& c : o->components_) c->destroying_ = true;
  }
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      Component* comp = c.get();
      if (comp->enabledCalled_) {
        comp->enabledCalled_ = false;
        CallSafely("engine", *comp, "OnDisable", [comp] { comp->OnDisable(); });
      }
    }
    for (auto& c : o->components_) {
      Component* comp = c.get();
      // A component whose object was never active had no OnCreate and gets no OnDestroy either.
      if (comp->created_) CallSafely("engine", *comp, "OnDestroy", [comp] { comp->OnDestroy(); });
      if (auto* b = dynamic_cast<Behaviour*>(comp)) {
        StopAllRoutines(*b);
        LeaveCallbackLists(*b);
      }
    }
  }
  go.transform().SetParentInternal(nullptr);
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) c->MarkDead();
    o->MarkDead();
    size_t i = o->storeIndex_;
    // Removes by moving the last object into the gap: with five objects, removing index 1 puts the
    // one from index 4 there and sets its storeIndex_ to 1. The order of objects_ is therefore not
    // the order of creation.
    if (i < objects_.size() && objects_[i].get() == o) {
      std::unique_ptr<SceneObject> owned = std::move(objects_[i]);
      if (i + 1 != objects_.size()) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->storeIndex_ = i;
      }
      objects_.pop_back();
      graveyard_.push_back(std::move(owned));
    }
  }
}

void Engine::DestroyComponentNow(Component& c) {
  if (c.destroying_ || !c.IsAlive()) return;
  if (&c == &c.gameObject().transform()) throw std::invalid_argument("a Transform cannot be destroyed on its own");
  c.destroying_ = true;
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    CallSafely("engine", c, "OnDisable", [&c] { c.OnDisable(); });
  }
  if (c.created_) CallSafely("engine", c, "OnDestroy", [&c] { c.OnDestroy(); });
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    StopAllRoutines(*b);
    LeaveCallbackLists(*b);
  }
  c.MarkDead();
  auto& comps = c.gameObject().components_;
  auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
  if (it != comps.end()) {
    // Kept until FlushDestroyed, since the component may be running the very method that destroyed
    // it.
    componentGraveyard_.push_back(std::move(*it));
    comps.erase(it);
  }
}

void Engine::FlushDestroyed() {
  // The size is read anew each round, so objects queued by OnDestroy go in the same flush. An
  // entry is null when its object has died already, for example with its parent.
  for (size_t i = 0; i < pendingDestroy_.size(); ++i) {  // OnDestroy may destroy more
    Object* o = pendingDestroy_[i].get();
    if (o) DestroyImmediate(o);
  }
  pendingDestroy_.clear();
  // Routines go before the graveyards are cleared, so that their frames are released while their
  // owners' memory still exists.
  PurgeRoutines();
  graveyard_.clear();
  componentGraveyard_.clear();
  CompactCallbackLists();
}

// ---- free functions of template.h -----------------------------------------------------------
SceneObject* Instantiate(const Template& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Engine::Current().Clone(original.root(), parent, &position, &rotation);
}
SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Engine::Current().Clone(original, parent, &position, &rotation);
}
SceneObject* Instantiate(const Template& original, Transform* parent) {
  return Engine::Current().Clone(original.root(), parent, nullptr, nullptr);
}
SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
  return Engine::Current().Clone(original, parent, nullptr, nullptr);
}
void Destroy(Object* object, float delay) { Engine::Current().Destroy(object, delay); }
void DestroyImmediate(Object* object) { Engine::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(SceneObject* object) { Engine::Current().DontDestroyOnLoad(object); }

}  // namespace zen
