// Meteors: flight, explosion on contact, the high drop and the portals.
#include "gameplay/meteors.h"

#include "audio/audio_manager.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "gameplay/gravity.h"
#include "gameplay/manager.h"

using namespace zen;

// The heading is set once, and OnUpdate then moves along the meteor's own z axis. Without a parent
// the meteor keeps the rotation it was spawned with.
void ZenthosMeteor::OnStart() {
  if (Transform* parent = transform().parent()) transform().LookAt(parent->position());
}

void ZenthosMeteor::OnUpdate() { transform().Translate(Vec3(0, 0, 5.0f * Time::deltaTime()), Space::Self); }

void MeteorOnDestroy::OnCollisionEnter(const Collision&) { Explode(); }
void MeteorOnDestroy::OnTriggerEnter(Collider&) { Explode(); }

namespace {
// Meteors fall all over the planet; only those the player is near enough to see are heard.
constexpr float kEarshot = 45.0f;

// Stays silent without a main camera or an audio manager, and at a distance of exactly 45 or more.
void PlayExplosionSound(const Vec3& where) {
  Camera* camera = Camera::main();
  auto* audio = Vantrel::Audio::AudioManager::Instance();
  if (camera && audio && glm::distance(camera->transform().position(), where) < kEarshot)
    audio->PlayAudio("MeteorExplosion");
}
}  // namespace

// The flag is set before anything else, so a later contact returns at once and OnDestroy does not
// lower the count again. Destroy takes effect at the end of the frame, which is why the transform
// can still be read below it.
void MeteorOnDestroy::Explode() {
  if (_exploded) return;
  _exploded = true;
  Destroy(&gameObject());
  if (explosion) {
    SceneObject* blast = Instantiate(*explosion, transform().position(), transform().rotation());
    // The blast is an object of its own and outlives the meteor, so it needs its own removal after
    // 6 seconds.
    Destroy(blast, 6.0f);
    PlayExplosionSound(transform().position());
  }
  if (GameplayManager::instance) --GameplayManager::instance->currentMeteorsOnLevel;
}

// Covers only removal without a contact: with 3 meteors counted, either path brings the count to
// 2, and never both.
void MeteorOnDestroy::OnDestroy() {
  if (!_exploded && GameplayManager::instance) {
    _exploded = true;
    --GameplayManager::instance->currentMeteorsOnLevel;
  }
}

void MeteorScript::OnStart() {
  if (!meteor) return;
  SceneObject* drop = Instantiate(*meteor, transform().position() + transform().up() * 80.0f, Identity(), &transform());
  // The attractor is handed over on the clone because it belongs to this object; a drop without a
  // GravityBody gets none.
  if (auto* body = drop->GetComponent<GravityBody>())
    body->attractor = Ref<GravityAttractor>(GetComponent<GravityAttractor>());
}

// With 9 portals open the test passes, and the new portal's OnEnable raises the count to 10, which
// blocks the next one.
void Meteor::OnUpdate() {
  if (meteorNumber == GameplayManager::periodspawntime && timerMeteors <= 9 && meteorportal)
    meteorportal->SetActive(true);
}

void VertexOnDestr::OnEnable() {
  // Counted even when no meteor can be released, because OnDisable subtracts one without any
  // condition.
  ++Meteor::timerMeteors;
  if (meteor && spawnmeteorpoint) Instantiate(*meteor, spawnmeteorpoint->position(), transform().rotation());
}

void VertexOnDestr::OnDisable() { --Meteor::timerMeteors; }

ZEN_REGISTER(ZenthosMeteor, "ZenthosMeteor") {}
ZEN_REGISTER(MeteorOnDestroy, "MeteorOnDestroy") { t.Field("explosion", &MeteorOnDestroy::explosion, kPrivate); }
ZEN_REGISTER(MeteorScript, "MeteorScript") { t.Field("meteor", &MeteorScript::meteor); }
ZEN_REGISTER(Meteor, "Meteor") {
  t.Field("meteorportal", &Meteor::meteorportal, kPrivate)
      .Field("meteorNumber", &Meteor::meteorNumber)
      .StaticField("timerMeteors", &Meteor::timerMeteors);
}
ZEN_REGISTER(VertexOnDestr, "VertexOnDestr") {
  t.Field("meteor", &VertexOnDestr::meteor).Field("spawnmeteorpoint", &VertexOnDestr::spawnmeteorpoint);
}
ZEN_REGISTER(MeteorSpawnPortal, "MeteorSpawnPortal") {
  t.Field("meteor", &MeteorSpawnPortal::meteor).Field("spawnmeteorpoint", &MeteorSpawnPortal::spawnmeteorpoint);
}
