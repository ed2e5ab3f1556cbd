// CPU particle simulation, emission and particle collisions.
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/safe_call.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_system.h"

namespace zen {

ZEN_REGISTER(ParticleSystem, "ParticleSystem") {
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("emissionEnabled", &ParticleSystem::emissionEnabled);
  t.Field("rate", &ParticleSystem::rate);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("lifetime", &ParticleSystem::lifetime);
  t.Field("speed", &ParticleSystem::speed);
  t.Field("size", &ParticleSystem::size);
  t.Field("endSize", &ParticleSystem::endSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("endColor", &ParticleSystem::endColor);
  t.Field("coneAngle", &ParticleSystem::coneAngle);
  t.Field("gravity", &ParticleSystem::gravity);
  t.Field("collision", &ParticleSystem::collision);
  t.Field("collidesWith", &ParticleSystem::collidesWith);
}

namespace {
ParticleCollisionQuery& Query() {
  static ParticleCollisionQuery query;
  return query;
}
}  // namespace

void SetParticleCollisionQuery(ParticleCollisionQuery query) { Query() = std::move(query); }

// Calls OnParticleCollision(other) on the behaviours of `target`; handles guard against
// callbacks that destroy either object.
static void NotifyParticleCollision(SceneObject& target, const Ref<SceneObject>& other) {
  std::vector<Ref<Behaviour>> behaviours;
  AppendBehaviours(target, behaviours);
  CallBehaviours(
      "render", behaviours, "OnParticleCollision", [&] { return bool(other); },
      [&](Behaviour& b) { b.OnParticleCollision(*other.get()); });
}

ParticleSystem::~ParticleSystem() {
  if (world_) RenderWorld::Remove(world_->particleSystems, this);
}

void ParticleSystem::OnCreate() {
  if (playOnAwake) playing_ = true;
}

void ParticleSystem::OnEnable() {
  if (world_) return;
  world_ = &RenderWorld::Of(*gameObject().engine());
  world_->particleSystems.push_back(this);
}

void ParticleSystem::OnDisable() {
  if (!world_) return;
  RenderWorld::Remove(world_->particleSystems, this);
  world_ = nullptr;
}

void ParticleSystem::Play() {
  playing_ = true;
  emissionEnabled = true;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn();
}

void ParticleSystem::Spawn() {
  const Transform& t = transform();
  // A direction within the cone around +z, uniform over the cap's area.
  const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
  const float z = cosMax + (1.0f - cosMax) * Random::value();
  const float phi = Random::value() * 6.2831853f;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const Vec3 local(r * std::cos(phi), r * std::sin(phi), z);
  particles_.push_back({t.position(), t.rotation() * local * speed, 0.0f, std::max(lifetime, 1e-3f)});
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  return Lerp(startColor, endColor, Clamp01(p.age / p.lifetime));
}
float ParticleSystem::SizeAt(const Particle& p) const {
  float k = Clamp01(p.age / p.lifetime);
  return size + (endSize - size) * k;
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  std::vector<Vec3> previous;
  if (collision) {
    previous.reserve(particles_.size());
    for (auto& p : particles_) previous.push_back(p.position);
  }
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  if (collision) {
    Ref<ParticleSystem> alive(this);
    Collide(previous);
    if (!alive) return;  // a collision callback destroyed this system at once
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (isEmitting() && rate > 0) {
    emitAccumulator_ += rate * dt;
    int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= n;
    Emit(n);
  }
}

void ParticleSystem::Collide(std::vector<Vec3>& previous) {
  const auto& query = Query();
  if (!query) return;
  std::vector<Ref<SceneObject>> hits;
  std::set<SceneObject*> seen;
  for (size_t i = 0; i < particles_.size(); ++i) {
    auto& p = particles_[i];
    if (p.age >= p.lifetime) continue;
    auto hit = query(previous[i], p.position, collidesWith);
    if (!hit || !hit->object || hit->object == &gameObject()) continue;
    p.position = hit->point;
    p.age = p.lifetime;  // a particle that hits something is gone
    if (seen.insert(hit->object).second) hits.emplace_back(hit->object);
  }
  Ref<SceneObject> self(&gameObject());
  for (auto& ref : hits) {
    if (!self || !ref) continue;
    NotifyParticleCollision(*self.get(), ref);
    if (!self || !ref) continue;
    NotifyParticleCollision(*ref.get(), self);
  }
}

}  // namespace zen
