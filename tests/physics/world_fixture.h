// A headless engine with physics, and helpers that build collider and body objects.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/engine_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace zen::testing {

// Counts the contacts its object hears about.
class ContactLog : public Behaviour {
  ZEN_OBJECT(ContactLog, Behaviour)
 public:
  // Names are stored as strings, so they can still be read after the other object is destroyed.
  std::vector<std::string> triggers;  // names of the other objects
  std::vector<std::string> collisions;
  std::vector<Collision> records;
  bool destroyOtherImmediately = false;
  bool destroySelfImmediately = false;

  void OnTriggerEnter(Collider& other) override {
    triggers.push_back(other.gameObject().name());
    // The reaction comes after the recording because it may destroy the object whose name is
    // needed.
    React(other.gameObject());
  }
  void OnCollisionEnter(const Collision& c) override {
    collisions.push_back(c.gameObject->name());
    records.push_back(c);
    React(*c.gameObject);
  }

 private:
  // Destroys on request from inside the contact callback. With both flags set the other object
  // goes first; destroying its own object must be the last thing done, since this component goes
  // with it.
  void React(SceneObject& other) {
    if (destroyOtherImmediately) DestroyImmediate(&other);
    if (destroySelfImmediately) DestroyImmediate(&gameObject());
  }
};

class PhysicsTest : public EngineTest {
 protected:
  template <class C = SphereCollider>
  C* Shape(const std::string& name, const Vec3& pos, int layer = 0, bool trigger = false) {
    SceneObject* go = SceneObject::Create(name);
    go->SetLayer(layer);
    // Layer and position are set before the collider is added, so it starts out in the right
    // place.
    go->transform().SetPosition(pos);
    auto* c = go->AddComponent<C>();
    c->SetIsTrigger(trigger);
    return c;
  }
  SphereCollider* Sphere(const std::string& name, const Vec3& pos, float radius, int layer = 0, bool trigger = false) {
    auto* c = Shape<SphereCollider>(name, pos, layer, trigger);
    c->SetRadius(radius);
    return c;
  }
  // A dynamic ball with a sphere collider.
  RigidBody* Ball(const std::string& name, const Vec3& pos, float radius = 0.5f, bool gravity = true) {
    auto* c = Sphere(name, pos, radius);
    auto* rb = c->gameObject().AddComponent<RigidBody>();
    rb->SetUseGravity(gravity);
    return rb;
  }
  std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->gameObject().name());
    // Sorted so that comparisons do not depend on the order of the colliders; duplicates are kept.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Each frame lasts 0.02 seconds, so Steps(10) advances the engine by 0.2 seconds.
  void Steps(int n) { Frames(n, 0.02f); }
};

}  // namespace zen::testing
