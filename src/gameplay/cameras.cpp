// camscript, camScript2, flyController, CameraFacingBillboard and ButtonsBeh.
#include "gameplay/cameras.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "gameplay/ship.h"

using namespace zen;

// The camera is cloned at the planet's centre; easing out from there would show the
// inside of the planet for the first half second of every level, so it starts where it
// would settle behind the ship.
void camscript::OnStart() {
  SceneObject* t = SceneObject::Find("noremak");
  if (!t) return;
  target = Ref<Transform>(&t->transform());
  const Vec3 position = Wanted(t->transform());
  transform().SetPosition(position);
  transform().SetRotation(LookRotation(t->transform().position() - position, t->transform().up()));
}

Vec3 camscript::Wanted(const Transform& t) const {
  return t.TransformPoint(Vec3(followBehind ? distance : -distance, height, 0));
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
  Vec3 wanted = Wanted(*t);
  Transform& self = transform();
  Vec3 position = glm::mix(self.position(), wanted, Clamp01(dt * damping));
  self.SetPosition(position);
  Quat look = LookRotation(t->position() - position, t->up());
  if (smoothRotation)
    self.SetRotation(Slerp(self.rotation(), look, dt * rotationDamping));
  else
    self.LookAt(t->position(), t->up());
}

void camScript2::OnUpdate() {
  float t = static_cast<float>(Time::realtimeSinceStartup());
  float f = (std::sin(t * glm::pi<float>() * m_frequency) + 1.0f) * 0.5f;
  // The normalised linear blend of the two rotations.
  Quat from = Euler(m_from), to = Euler(m_to);
  if (glm::dot(from, to) < 0) to = -to;
  transform().SetLocalRotation(glm::normalize(from * (1.0f - f) + to * f));
}

void flyController::OnUpdate() {
  Transform& t = transform();
  const float angle = 20.0f * Time::deltaTime();
  RigidBody* body = player.get();
  if (Input::GetKey("s")) {
    if (body) body->AddRelativeTorque(Vec3(10, 0, 0), ForceMode::Force);
    t.RotateAround(t.position(), t.up(), angle);
  }
  if (Input::GetKey("w")) {
    if (body) body->AddRelativeTorque(Vec3(-10, 0, 0), ForceMode::Force);
    t.RotateAround(t.position(), -t.up(), angle);
  }
  if (Input::GetKey("a")) {
    if (body) body->AddRelativeForce(Vec3(0, 0, -15), ForceMode::Force);
    t.RotateAround(t.position(), t.forward(), angle);
  }
  if (Input::GetKey("d")) {
    if (body) body->AddRelativeForce(Vec3(0, 0, 15), ForceMode::Force);
    t.RotateAround(t.position(), -t.forward(), angle);
  }
  if (Input::GetMouseButtonDown(0) && missile && missilePoint) {
    SceneObject* shot = Instantiate(*missile, missilePoint->position(), Identity());
    if (auto* shotBody = shot->GetComponent<RigidBody>())
      shotBody->AddForce(missilePoint->forward() * 300.0f, ForceMode::Force);
    if (explosion) Destroy(explosion.get(), 3.0f);
  }
}

void flyController::OnPhysicsStep() {
  RigidBody* body = player.get();
  if (body) body->AddRelativeForce(Vec3(0, 0, 1), ForceMode::Force);
  Transform& t = transform();
  if (Physics::Raycast(t.position(), -t.up(), 100.0f))
    LogInfo("flyController", "ok");
  else if (body)
    body->transform().Rotate(Vec3(0, 0, 1), Space::Self);
}

void flyController::OnPointerDown() {
  if (player) player->AddRelativeForce(Vec3(0, 0, -15), ForceMode::Force);
  Transform& t = transform();
  t.RotateAround(t.position(), t.forward(), 20.0f * Time::deltaTime());
}

void CameraFacingBillboard::OnLateUpdate() {
  if (Camera* camera = Camera::main()) transform().LookAt(camera->transform().position(), transform().up());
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

ZEN_REGISTER(camScript2, "camScript2") {
  t.Field("m_from", &camScript2::m_from)
      .Field("m_to", &camScript2::m_to)
      .Field("m_frequency", &camScript2::m_frequency);
}

ZEN_REGISTER(flyController, "flyController") {
  t.Field("player", &flyController::player)
      .Field("yVelocity", &flyController::yVelocity)
      .Field("napravlenie", &flyController::napravlenie)
      .Field("smoothTime", &flyController::smoothTime)
      .Field("missile", &flyController::missile)
      .Field("shotForce", &flyController::shotForce)
      .Field("missilePoint", &flyController::missilePoint)
      .Field("explosion", &flyController::explosion)
      .Field("planeto", &flyController::planeto)
      .Field("mouseOrigin", &flyController::mouseOrigin)
      .Field("vstoronu", &flyController::vstoronu)
      .Field("vverhvniz", &flyController::vverhvniz)
      .Field("rotateSpeed", &flyController::rotateSpeed)
      .Field("cam", &flyController::cam)
      .Field("tilt", &flyController::tilt);
}

ZEN_REGISTER(CameraFacingBillboard, "CameraFacingBillboard") {}
