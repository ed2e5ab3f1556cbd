// Planet gravity behaviours.
#include "gameplay/gravity.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/planet.h"
#include "gameplay/ship.h"

void GravityAttractor::Attract(zen::Transform& body) {
  // Forces wait for the next physics step; a paused frame (no time passing) adds none, or a
  // long pause would land on the body all at once when play goes on.
  if (zen::Time::deltaTime() <= 0) return;
  zen::Vec3 up = zen::Normalized(body.position() - transform().position());
  if (up == zen::Vec3(0)) return;  // at the centre: no direction to pull or turn toward
  auto* rb = body.GetComponent<zen::RigidBody>();
  if (!rb) {
    zen::LogError("gravity", "'{}' is attracted by '{}' but has no RigidBody", body.gameObject().name(),
                  gameObject().name());
    return;
  }
  rb->AddForce(up * gravity, zen::ForceMode::Force);
  zen::Quat current = body.rotation();
  zen::Quat target = zen::FromToRotation(body.up(), up) * current;
  body.SetRotation(zen::Slerp(current, target, zen::Clamp01(50.0f * zen::Time::deltaTime())));
}

void GravityBody::OnStart() {
  GravityAttractor* planetAttractor = nullptr;
  if (zen::SceneObject* planet = PlanetSpawn::planetStatic.get())
    planetAttractor = planet->GetComponent<GravityAttractor>();
  // The player's ship always follows the current planet; others keep what they were given.
  if (GetComponent<VT_CharacterController>() || !attractor) attractor = planetAttractor;
  auto* rb = GetComponent<zen::RigidBody>();
  if (rb) {
    if (is_freeze_rotation) rb->SetConstraints(zen::kFreezeRotation);
    rb->SetUseGravity(false);
  } else {
    zen::LogError("gravity", "GravityBody on '{}' has no RigidBody", gameObject().name());
  }
  myTransform = &transform();
}

void GravityBody::OnUpdate() {
  GravityAttractor* a = attractor.get();
  zen::Transform* self = myTransform.get();
  if (!a || !self) {
    if (!warned_) zen::LogWarning("gravity", "GravityBody on '{}' has no attractor", gameObject().name());
    warned_ = true;
    return;
  }
  a->Attract(*self);
}

void Gravitation::OnPhysicsStep() {
  if (!Planet || !house) return;
  zen::Physics::SetGravity(zen::Normalized(house->position() - Planet->position()) * gravity);
}

ZEN_REGISTER(GravityAttractor, "GravityAttractor") { t.Field("gravity", &GravityAttractor::gravity); }

ZEN_REGISTER(GravityBody, "GravityBody") {
  t.Field("attractor", &GravityBody::attractor);
  t.Field("is_freeze_rotation", &GravityBody::is_freeze_rotation);
  t.Field("myTransform", &GravityBody::myTransform, zen::kPrivate | zen::kNotSerialized);
}

ZEN_REGISTER(Gravitation, "Gravitation") {
  t.Field("Planet", &Gravitation::Planet);
  t.Field("house", &Gravitation::house);
  t.Field("gravity", &Gravitation::gravity);
}
