// The follow camera that trails the ship and, after a crash, its wreck; and the steering
// blocker buttons.
#pragma once
#include "engine/core/engine.h"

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
