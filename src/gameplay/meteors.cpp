// Meteors: flight, explosion on contact, the high drop and the portals.
#include "gameplay/meteors.h"

#include "engine/physics/collider.h"
#include "gameplay/gravity.h"
#include "gameplay/manager.h"

using namespace zen;

void ZenthosMeteor::OnStart() {
  if (Transform* parent = transform().parent()) transform().LookAt(parent->position());
}

void ZenthosMeteor::OnUpdate() { transform().Translate(Vec3(0, 0, 5.0f * Time::deltaTime()), Space::Self); }

void MeteorOnDestroy::OnCollisionEnter(const Collision&) { Explode(); }
void MeteorOnDestroy::OnTriggerEnter(Collider&) { Explode(); }

void MeteorOnDestroy::Explode() {
  if (_exploded) return;
  _exploded = true;
  Destroy(&gameObject());
  if (explosion) {
    SceneObject* blast = Instantiate(*explosion, transform().position(), transform().rotation());
    Destroy(blast, 6.0f);
  }
  if (GameplayManager::instance) --GameplayManager::instance->currentMeteorsOnLevel;
}

void MeteorScript::OnStart() {
  if (!meteor) return;
  SceneObject* drop = Instantiate(*meteor, transform().position() + transform().up() * 80.0f, Identity(), &transform());
  if (auto* body = drop->GetComponent<GravityBody>()) body->attractor = Ref<GravityAttractor>(GetComponent<GravityAttractor>());
}

void Meteor::OnUpdate() {
  if (meteorNumber == GameplayManager::periodspawntime && timerMeteors <= 9 && meteorportal)
    meteorportal->SetActive(true);
}

void VertexOnDestr::OnEnable() {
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
