// Meteors: the falling rock and its end in an explosion, a meteor dropped from high above a
// planet under that planet's gravity, and the meteor portals that a shared draw opens.
// `Meteor::timerMeteors` counts the portals now open; it starts at 10 so that no portal
// opens before the gameplay manager's first frame resets it.
#pragma once
#include <memory>

#include "engine/core/engine.h"

// Flies the meteor toward its parent's pivot at 5 units per second.
class ZenthosMeteor : public zen::Behaviour {
  ZEN_OBJECT(ZenthosMeteor, zen::Behaviour)
 public:
  void OnStart() override;
  void OnUpdate() override;
};

// Turns the meteor into an explosion at its first contact and takes it off the manager's
// count. A sphere's trigger counts as a contact, as a solid collider does. A meteor that
// goes without a contact (its template may give it a lifetime) leaves the count too, so
// that the count stays the number of meteors alive.
class MeteorOnDestroy : public zen::Behaviour {
  ZEN_OBJECT(MeteorOnDestroy, zen::Behaviour)
 public:
  std::shared_ptr<zen::Template> explosion;

  void OnCollisionEnter(const zen::Collision& collision) override;
  void OnTriggerEnter(zen::Collider& other) override;
  void OnDestroy() override;

  bool exploded() const { return _exploded; }

 private:
  void Explode();
  // Two contacts in one physics step would otherwise explode the meteor twice and take
  // two off the manager's count.
  bool _exploded = false;
};

// Drops one meteor from 80 units above this object, pulled by this object's attractor.
class MeteorScript : public zen::Behaviour {
  ZEN_OBJECT(MeteorScript, zen::Behaviour)
 public:
  std::shared_ptr<zen::Template> meteor;
  void OnStart() override;
};

// Opens its portal when the shared draw picks its number and fewer than ten are open.
class Meteor : public zen::Behaviour {
  ZEN_OBJECT(Meteor, zen::Behaviour)
 public:
  zen::Ref<zen::SceneObject> meteorportal;
  int meteorNumber = 0;
  static inline int timerMeteors = 10;

  void OnUpdate() override;
};

// On a portal: releases one meteor each time the portal is switched on and keeps the
// shared count of open portals.
class VertexOnDestr : public zen::Behaviour {
  ZEN_OBJECT(VertexOnDestr, zen::Behaviour)
 public:
  std::shared_ptr<zen::Template> meteor;
  zen::Ref<zen::Transform> spawnmeteorpoint;

  void OnEnable() override;
  void OnDisable() override;
};

// Two authored references for portal content; no behaviour of its own.
class MeteorSpawnPortal : public zen::Behaviour {
  ZEN_OBJECT(MeteorSpawnPortal, zen::Behaviour)
 public:
  std::shared_ptr<zen::Template> meteor;
  zen::Ref<zen::Transform> spawnmeteorpoint;
};
