// Cameras and what moves them: the follow camera that trails the ship and, after a crash,
// its wreck; a swinging rotation; a keyboard flight controller for trying out flight; a
// sprite that faces the camera; and the steering blocker buttons.
#pragma once
#include <memory>

#include "engine/core/engine.h"

namespace zen {
class RigidBody;
}

class camscript : public zen::Behaviour {
  ZEN_OBJECT(camscript, zen::Behaviour)
 public:
  zen::Ref<zen::Transform> target;
  float distance = 3.0f;
  float height = 3.0f;
  float damping = 5.0f;
  bool smoothRotation = true;
  bool followBehind = true;
  float rotationDamping = 10.0f;

  void DestroyEvent() {}
  void OnStart() override;
  void OnUpdate() override;
  void OnPhysicsStep() override;

 private:
  zen::Vec3 Wanted(const zen::Transform& target) const;
};

// Swings between two rotations, one back-and-forth every 2 / m_frequency seconds of real
// time, so it keeps swinging while the game is paused.
class camScript2 : public zen::Behaviour {
  ZEN_OBJECT(camScript2, zen::Behaviour)
 public:
  zen::Vec3 m_from{0, 45, 0};
  zen::Vec3 m_to{0, -45, 0};
  float m_frequency = 1.0f;
  void OnUpdate() override;
};

// Keys w, s, a, d pitch and roll a test flyer; the pointer button fires a missile.
class flyController : public zen::Behaviour {
  ZEN_OBJECT(flyController, zen::Behaviour)
 public:
  zen::Ref<zen::RigidBody> player;
  float yVelocity = 0.0f;
  zen::Vec3 napravlenie{0};
  float smoothTime = 0.1f;
  std::shared_ptr<zen::Template> missile;
  float shotForce = 100.0f;
  zen::Ref<zen::Transform> missilePoint;
  zen::Ref<zen::SceneObject> explosion;
  zen::Ref<zen::Transform> planeto;
  zen::Vec3 mouseOrigin{0};
  bool vstoronu = false, vverhvniz = false;
  float rotateSpeed = 10.0f;
  zen::Ref<zen::Transform> cam;
  float tilt = 0.0f;

  void OnUpdate() override;
  void OnPhysicsStep() override;
  void OnPointerDown() override;
};

// Keeps facing the main camera, after every frame's updates.
class CameraFacingBillboard : public zen::Behaviour {
  ZEN_OBJECT(CameraFacingBillboard, zen::Behaviour)
 public:
  void OnLateUpdate() override;
};

// While pressed, touch steering of the ship stops.
class ButtonsBeh : public zen::Behaviour {
  ZEN_OBJECT(ButtonsBeh, zen::Behaviour)
 public:
  float moveSpeed = 15.0f;
  int button_number = 0;
  void OnPointerDown() override;
  void OnPointerUp() override;
};
