// camscript and ButtonsBeh.
#include "gameplay/cameras.h"

#include "gameplay/ship.h"

using namespace zen;

void camscript::OnStart() {
  if (SceneObject* t = SceneObject::Find("noremak")) target = Ref<Transform>(&t->transform());
}

void camscript::OnUpdate() {
  SceneObject* wreck = VT_CharacterController::obshijDeathship.get();
  if (wreck && wreck->CompareTag("destroy")) {
    target = Ref<Transform>(&wreck->transform());
    Invoke("DestroyEvent", 5.0f);
  }
}

void camscript::OnPhysicsStep() {
  Transform* t = target.get();
  if (!t) return;
  float dt = Time::deltaTime();
  Vec3 wanted = t->TransformPoint(Vec3(followBehind ? distance : -distance, height, 0));
  Transform& self = transform();
  Vec3 position = glm::mix(self.position(), wanted, Clamp01(dt * damping));
  self.SetPosition(position);
  Quat look = LookRotation(t->position() - position, t->up());
  if (smoothRotation) self.SetRotation(Slerp(self.rotation(), look, dt * rotationDamping));
  else self.LookAt(t->position(), t->up());
}

void ButtonsBeh::OnPointerDown() { VT_CharacterController::blockButton = true; }
void ButtonsBeh::OnPointerUp() { VT_CharacterController::blockButton = false; }

ZEN_REGISTER(camscript, "camscript") {
  t.Field("target", &camscript::target)
      .Field("distance", &camscript::distance)
      .Field("height", &camscript::height)
      .Field("damping", &camscript::damping)
      .Field("smoothRotation", &camscript::smoothRotation)
      .Field("followBehind", &camscript::followBehind)
      .Field("rotationDamping", &camscript::rotationDamping)
      .Method("DestroyEvent", &camscript::DestroyEvent);
}

ZEN_REGISTER(ButtonsBeh, "ButtonsBeh") {
  t.Field("moveSpeed", &ButtonsBeh::moveSpeed).Field("button_number", &ButtonsBeh::button_number);
}
