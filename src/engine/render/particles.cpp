// CPU particle simulation, emission and particle collisions.
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <limits>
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
  t.Field("duration", &ParticleSystem::duration);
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
ParticleCollisionProbe& Probe() {
  static ParticleCollisionProbe probe;
  return probe;
}
}  // namespace

void SetParticleCollisionQuery(ParticleCollisionQuery query, ParticleCollisionProbe probe) {
  Query() = std::move(query);
  Probe() = std::move(probe);
}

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
  playTime_ = 0;
  emissionEnabled = true;
}

void ParticleSystem::Stop() { playing_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
  if (count <= 0 || static_cast<int>(particles_.size()) >= maxParticles) return;
  const Transform& t = transform();
  const Vec3 origin = t.position();
  const Quat rotation = t.rotation();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) Spawn(origin, rotation);
}

void ParticleSystem::Spawn(const Vec3& origin, const Quat& rotation) {
  // A direction within the cone around +z, uniform over the cap's area.
  const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
  const float z = cosMax + (1.0f - cosMax) * Random::value();
  const float phi = Random::value() * 6.2831853f;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  const Vec3 local(r * std::cos(phi), r * std::sin(phi), z);
  particles_.push_back({origin, rotation * local * speed, 0.0f, std::max(lifetime, 1e-3f)});
}

Color ParticleSystem::ColorAt(const Particle& p) const {
  return Lerp(startColor, endColor, Clamp01(p.age / p.lifetime));
}
float ParticleSystem::SizeAt(const Particle& p) const {
  float k = Clamp01(p.age / p.lifetime);
  return size + (endSize - size) * k;
}

// Headless, where a particle is matters only when it can collide: a system without
// collisions then keeps just the ages, so emission, counts and deaths go on as when drawn.
bool ParticleSystem::Moves() const { return collision || !world_ || world_->backend; }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  if (collision) {
    previous_.clear();
    for (auto& p : particles_) previous_.push_back(p.position);
  }
  if (Moves()) {
    for (auto& p : particles_) {
      p.age += dt;
      p.velocity += gravity * dt;
      p.position += p.velocity * dt;
    }
  } else {
    for (auto& p : particles_) p.age += dt;
  }
  if (collision) {
    Ref<ParticleSystem> alive(this);
    Collide();
    if (!alive) return;  // a collision callback destroyed this system at once
  }
  auto dead = [](const Particle& p) { return p.age >= p.lifetime; };
  // The oldest lead the list, so most deaths come off its front in one block move.
  particles_.erase(particles_.begin(), std::find_if_not(particles_.begin(), particles_.end(), dead));
  std::erase_if(particles_, dead);
  if (isEmitting() && rate > 0) {
    // With a duration, only the part of this step that falls within it emits.
    const float emitTime = duration > 0 ? std::clamp(duration - playTime_, 0.0f, dt) : dt;
    emitAccumulator_ += rate * emitTime;
    int n = static_cast<int>(emitAccumulator_);
    emitAccumulator_ -= n;
    Emit(n);
  }
  if (playing_ && duration > 0) {
    playTime_ += dt;
    if (playTime_ >= duration) playing_ = false;
  }
}

// Whether the box around this step's segments of the live particles reaches anything on
// `collidesWith`; most steps of most systems are far from all of it.
bool ParticleSystem::MayCollide() const {
  const auto& probe = Probe();
  if (!probe) return true;
  Vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  bool any = false;
  for (size_t i = 0; i < particles_.size(); ++i) {
    const auto& p = particles_[i];
    if (p.age >= p.lifetime) continue;
    lo = glm::min(lo, glm::min(previous_[i], p.position));
    hi = glm::max(hi, glm::max(previous_[i], p.position));
    any = true;
  }
  constexpr float kPad = 0.01f;  // float slack of the segment tests at the box's faces
  return any && probe(lo - Vec3(kPad), hi + Vec3(kPad), collidesWith);
}

void ParticleSystem::Collide() {
  const auto& query = Query();
  if (!query || !MayCollide()) return;
  const std::vector<Vec3>& previous = previous_;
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
