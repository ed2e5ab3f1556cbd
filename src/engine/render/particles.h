// CPU particle systems: particles emitted from the object's position into a cone around
// its +z (or every direction), for as long as the system plays or for `duration` seconds
// (a burst), each living `lifetime` seconds, moving at `speed` with optional
// gravity, growing or shrinking and fading from `startColor` to `endColor`, drawn as
// camera-facing billboards. With `collision` on, each particle's motion is tested against
// the physics colliders on `collidesWith`; a hit kills the particle and calls
// OnParticleCollision on the behaviours of this object (with the object hit) and of the
// object hit (with this object), at most once per pair and frame. With no render backend
// (headless) a system without collisions does not move its particles: nothing looks at them.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zen {

class RenderWorld;
class SceneObject;

// What particle collisions ask of the physics layer: the first collider on `mask` that the
// segment from `from` to `to` meets, as its scene object and the hit point.
struct ParticleHit {
  SceneObject* object = nullptr;
  Vec3 point{0};
};
using ParticleCollisionQuery =
    std::function<std::optional<ParticleHit>(const Vec3& from, const Vec3& to, uint32_t mask)>;
// Whether anything on `mask` may lie in the box from `min` to `max`; false lets a system skip
// the segment queries of all its particles at once. Without one, every segment is queried.
using ParticleCollisionProbe = std::function<bool(const Vec3& min, const Vec3& max, uint32_t mask)>;
// Installed by default over the physics layer's raycast and broadphase; tests may replace
// them (a query set alone comes without a probe).
void SetParticleCollisionQuery(ParticleCollisionQuery query, ParticleCollisionProbe probe = {});

class ParticleSystem final : public Component {
  ZEN_OBJECT(ParticleSystem, Component)
 public:
  ~ParticleSystem() override;
  bool playOnAwake = true;
  bool emissionEnabled = true;  // switches emission; live particles carry on
  float rate = 20.0f;           // particles per second while emitting
  float duration = 0.0f;        // seconds of play before it stops by itself; 0: no end
  int maxParticles = 500;
  float lifetime = 1.5f;
  float speed = 3.0f;
  float size = 0.3f;     // billboard side at birth
  float endSize = 0.3f;  // at death
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};
  float coneAngle = 25.0f;  // half-angle in degrees; 180: all directions
  Vec3 gravity{0, 0, 0};    // acceleration, world units/s^2
  bool collision = false;
  uint32_t collidesWith = 0xFFFFFFFFu;

  struct Particle {
    Vec3 position, velocity;
    float age, lifetime;
  };

  void Play();  // starts emitting (emissionEnabled and playing)
  void Stop();  // stops emitting; live particles carry on
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emissionEnabled; }
  void Emit(int count);
  void Clear();
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances by `dt` seconds (the renderer calls it every frame with the frame time).
  void Simulate(float dt);
  // The colour and size of a particle at its age.
  Color ColorAt(const Particle& p) const;
  float SizeAt(const Particle& p) const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Spawn(const Vec3& origin, const Quat& rotation);
  void Collide();
  bool MayCollide() const;
  bool Moves() const;
  std::vector<Particle> particles_;
  std::vector<Vec3> previous_;  // positions before this step, while colliding
  float emitAccumulator_ = 0;
  float playTime_ = 0;  // seconds played since it last started, counted with a `duration`
  bool playing_ = false;
  RenderWorld* world_ = nullptr;
};

}  // namespace zen
