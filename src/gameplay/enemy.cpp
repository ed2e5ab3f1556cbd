// The enemy ship's flight and manoeuvres, hostile particles, projectiles, the enemy
// pointer, the wreck's blast and obstacles.
#include "gameplay/enemy.h"

#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "gameplay/draws.h"
#include "gameplay/ship.h"

using namespace zen;

// ---- EnemyController -------------------------------------------------------------------

void EnemyController::OnStart() {
  InvokeRepeating("EnemyBehav", 3.0f, 3.0f);
  InvokeRepeating("LechuPryamo", 1.1f, 1.5f);
}

void EnemyController::EnemyBehav() { ApplyDraw(RoundHalfToEven(Random::Range(0.0f, 5.1f))); }

void EnemyController::ApplyDraw(int k) {
  switch (k) {
    case 0:
      artInt = 1;
      _artFire = false;
      break;
    case 1: artInt = 2; break;
    case 3:
    case 5: _artFire = true; break;
    case 4:
      if (_artFire) artInt = 3;
      break;
    default: break;
  }
}

void EnemyController::OnUpdate() {
  moveDir = Normalized(Vec3(first, second, third));
  Transform& t = transform();
  const float dt = Time::deltaTime();
  _wait_correct -= dt;
  if (_wait_correct > 0) {
    if (vrag) vrag->AddRelativeTorque(Vec3(2000, 0, 0), ForceMode::Force);
    t.RotateAround(t.position(), t.up(), 90.0f * dt);
    return;
  }
  if (artInt == 1 && vrag) vrag->AddRelativeTorque(Vec3(100, 0, 0), ForceMode::Force);
  if (artInt == 2) {
    if (vrag) vrag->AddRelativeTorque(Vec3(-100, 0, 0), ForceMode::Force);
    t.RotateAround(t.position(), -t.up(), 10.0f * dt);
  }
  if (artInt == 3) _artFire = false;
}

void EnemyController::OnPhysicsStep() {
  if (!vrag) return;
  vrag->MovePosition(vrag->position() + transform().TransformDirection(moveDir * moveSpeed * Time::deltaTime()));
}

void EnemyController::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject && collision.gameObject->CompareTag("palnet")) _wait_correct = 1.0f;
}

void Robot2Enemy::OnStart() {
  EnemyController::OnStart();
  if (auto* animation = GetComponent<Animation>()) animation->Play("idle");
}

// ---- hostile particles and projectiles ----------------------------------------------------

void ParticleDestroyShip::OnParticleCollision(SceneObject& other) {
  if (!other.CompareTag("player")) return;
  VT_CharacterController::deadshippo = true;
  Destroy(&other);
}

void Shoot::OnStart() { Destroy(&gameObject(), 7.0f); }

void Shoot::OnUpdate() {
  moveDir = Normalized(Vec3(first, second, third));
  if (rb) rb->MovePosition(rb->position() + transform().TransformDirection(moveDir * moveSpeed * Time::deltaTime()));
}

void Shoot::OnCollisionEnter(const Collision& collision) {
  if (!collision.gameObject || !collision.gameObject->CompareTag("player")) return;
  Destroy(&gameObject());
  if (explosion) Instantiate(*explosion, transform().position(), transform().rotation());
}

// ---- the enemy pointer ------------------------------------------------------------------

namespace {
// Puts the pivot of `rt` on the screen point `screen`.
void PlaceAtScreenPoint(RectTransform& rt, const Vec2& screen) {
  RectTransform* parent = rt.parentRect();
  RectGeometry pg = parent ? parent->geometry() : ScreenGeometry();
  Vec2 pmin(pg.rect.x, pg.rect.y), psize(pg.rect.width, pg.rect.height);
  Vec2 amin = pmin + psize * rt.anchorMin(), amax = pmin + psize * rt.anchorMax();
  rt.SetAnchoredPosition(pg.ToLocal(screen) - (amin + (amax - amin) * rt.pivot()));
}
}  // namespace

void TrackerScript::OnStart() {
  if (SceneObject* enemy = SceneObject::Find("vraj")) tracking = Ref<Transform>(&enemy->transform());
}

void TrackerScript::OnUpdate() {
  Transform* enemy = tracking.get();
  if (!enemy) return;
  ukazatel = UkazatelNaVraga::obshijUkazatel;
  if (center) center->SetRotation(LookRotation(enemy->position() - center->position()));
  if (!sfera) return;
  Camera* camera = Camera::main();
  if (ukazatel && camera) {
    Vec3 screen = camera->WorldToScreenPoint(sfera->position());
    PlaceAtScreenPoint(ukazatel->rectTransform(), Vec2(screen.x, screen.y));
  }
  float d = glm::distance(sfera->position(), enemy->position());
  if (d < 20.0f) aktivaciyaPricela = true;
  if (d > 20.0f) aktivaciyaPricela = false;
}

void UkazatelNaVraga::OnCreate() { obshijUkazatel = ukazatelsNaVraga; }

void UkazatelNaVraga::OnUpdate() {
  const bool aim = TrackerScript::aktivaciyaPricela;
  Image* shown = aim ? targeting.get() : ukazatelsNaVraga.get();
  Image* hidden = aim ? ukazatelsNaVraga.get() : targeting.get();
  obshijUkazatel = Ref<Image>(shown);
  if (shown) shown->SetEnabled(true);
  if (hidden) hidden->SetEnabled(false);
}

// ---- wreck blast and obstacles ----------------------------------------------------------

void destrship::OnStart() {
  Invoke("Sender", 0.0f);
  transform().SetParent(nullptr, true);
}

void destrship::Sender() {
  const Vec3 centre = transform().position();
  for (Collider* c : Physics::OverlapSphere(centre, 15.0f))
    if (auto* body = c->gameObject().GetComponent<RigidBody>())
      body->AddExplosionForce(10.0f, centre, 15.0f, 3.0f, ForceMode::Force);
}

void Prepyatstviya::OnStart() { Invoke("ParentNull", 1.0f); }
void Prepyatstviya::ParentNull() { transform().SetParent(nullptr, true); }

// ---- registration -----------------------------------------------------------------------

ZEN_REGISTER(EnemyController, "EnemyController") {
  t.Field("moveSpeed", &EnemyController::moveSpeed)
      .Field("vrag", &EnemyController::vrag)
      .Field("projectile", &EnemyController::projectile)
      .Field("first", &EnemyController::first)
      .Field("second", &EnemyController::second)
      .Field("third", &EnemyController::third)
      .Field("smoothTime", &EnemyController::smoothTime)
      .Field("artInt", &EnemyController::artInt)
      .Method("EnemyBehav", &EnemyController::EnemyBehav)
      .Method("LechuPryamo", &EnemyController::LechuPryamo);
}
ZEN_REGISTER(Robot2Enemy, "Robot2Enemy") {}
ZEN_REGISTER(ParticleDestroyShip, "ParticleDestroyShip") {}
ZEN_REGISTER(Shoot, "Shoot") {
  t.Field("moveSpeed", &Shoot::moveSpeed)
      .Field("rb", &Shoot::rb)
      .Field("explosion", &Shoot::explosion)
      .Field("left", &Shoot::left)
      .Field("right", &Shoot::right)
      .Field("first", &Shoot::first)
      .Field("second", &Shoot::second)
      .Field("third", &Shoot::third);
}
ZEN_REGISTER(TrackerScript, "TrackerScript") {
  t.Field("tracking", &TrackerScript::tracking)
      .Field("center", &TrackerScript::center)
      .Field("sfera", &TrackerScript::sfera)
      .Field("ukazatel", &TrackerScript::ukazatel)
      .StaticField("aktivaciyaPricela", &TrackerScript::aktivaciyaPricela);
}
ZEN_REGISTER(UkazatelNaVraga, "UkazatelNaVraga") {
  t.Field("ukazatelsNaVraga", &UkazatelNaVraga::ukazatelsNaVraga).Field("targeting", &UkazatelNaVraga::targeting);
}
ZEN_REGISTER(destrship, "destrship") { t.Method("Sender", &destrship::Sender); }
ZEN_REGISTER(Prepyatstviya, "Prepyatstviya") { t.Method("ParentNull", &Prepyatstviya::ParentNull); }
