// Components and behaviours. A component lives on one scene object; a behaviour is a
// component the engine calls at fixed moments of the frame (see engine.h for the order):
//   OnCreate        when its object first comes to life in a scene (inside a clone call)
//   OnEnable        after OnCreate, and whenever it or its object becomes active again
//   OnStart         once, before its first OnUpdate or OnPhysicsStep
//   OnPhysicsStep   every fixed physics step (0.02 s of scaled time)
//   OnUpdate        every frame; then timed routines and scheduled calls; then OnLateUpdate
//   OnDisable       when it or its object becomes inactive, and before OnDestroy
//   OnDestroy       when the component or its object is destroyed
// Contact and pointer callbacks come from the physics and input layers after their step.
#pragma once
#include <any>
#include <coroutine>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/routine.h"

namespace zen {

class SceneObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
  ZEN_OBJECT(Component, Object)
 public:
  Component() = default;
  ~Component() override;

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;

  // Components that can be switched off (behaviours, colliders, renderers) honour this.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  bool CompareTag(std::string_view tag) const;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The object's local scale or rotation, its parent or its place among its siblings
  // changed (for a new parent: called before the move and after it).
  virtual void OnTransformChanged() {}

  // True for components of a template's stored hierarchy, which never receive callbacks.
  bool IsPrototype() const;

 private:
  friend struct TreeCopier;
  friend struct ContentLoader;
  friend class SceneObject;
  friend class Engine;
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;        // OnCreate has run
  bool enabledCalled_ = false;  // OnEnable ran more recently than OnDisable
  bool destroying_ = false;
  bool destroyQueued_ = false;  // Destroy was called; it happens at the end of the frame
};

class Behaviour : public Component {
  ZEN_OBJECT(Behaviour, Component)
 public:
  Behaviour() = default;
  ~Behaviour() override;

  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateUpdate() {}
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
  virtual void OnParticleCollision(SceneObject& other) { (void)other; }
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}

  // Timed routines: C++20 coroutines returning zen::Routine, stopped when this behaviour
  // is destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Calls scheduled by name: `method` is looked up among the registered operations of
  // this behaviour's type and its bases. Times are in scaled seconds.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

  bool started() const { return started_; }

 private:
  friend class Engine;
  bool started_ = false;
  // Slots in the engine's per-callback lists (SIZE_MAX: not in that list).
  size_t listSlots_[kFrameCallbackCount] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
};

}  // namespace zen
