// Planet gravity: the attractor on a planet pulls and turns the bodies that carry a gravity
// body; Gravitation points the engine's global gravity from one object toward another.
#pragma once
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class GravityAttractor : public zen::Behaviour {
  ZEN_OBJECT(GravityAttractor, zen::Behaviour)
 public:
  // Strength and sign of the pull along the outward direction; negative pulls inward.
  float gravity = -1.0f;

  // One pull toward this object's centre and one turn of `body` so that its up axis
  // follows the outward direction. The body's object must carry a rigid body.
  void Attract(zen::Transform& body);
};

class GravityBody : public zen::Behaviour {
  ZEN_OBJECT(GravityBody, zen::Behaviour)
 public:
  zen::Ref<GravityAttractor> attractor;
  bool is_freeze_rotation = true;

  void OnStart() override;
  void OnUpdate() override;

 private:
  zen::Ref<zen::Transform> myTransform;
  bool warned_ = false;
};

class Gravitation : public zen::Behaviour {
  ZEN_OBJECT(Gravitation, zen::Behaviour)
 public:
  zen::Ref<zen::Transform> Planet;
  zen::Ref<zen::Transform> house;
  float gravity = -9.81f;

  void OnPhysicsStep() override;
};
