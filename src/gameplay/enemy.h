// The enemy ship and what makes it a threat or shows where it is: its flight and
// manoeuvres, the hostile particles that kill the ship, projectiles, the on-screen pointer
// with its targeting mark, the wreck's blast and obstacles that leave their parent.
#pragma once
#include <memory>

#include "engine/core/engine.h"

namespace zen {
class RigidBody;
class Image;
}  // namespace zen

class EnemyController : public zen::Behaviour {
  ZEN_OBJECT(EnemyController, zen::Behaviour)
 public:
  float moveSpeed = 15.0f;
  zen::Vec3 moveDir{0};
  zen::Ref<zen::RigidBody> vrag;
  bool projectile = false;
  float first = 0.0f, second = 1.0f, third = 0.0f;
  float smoothTime = 0.1f;
  // Current manoeuvre: 0 straight, 1 pitch up, 2 pitch down and turn left, 3 straight
  // (clears artFire).
  int artInt = 0;

  // The manoeuvre draw, every 3 seconds.
  void EnemyBehav();
  // Back to straight flight, every 1.5 seconds from 1.1 s on.
  void LechuPryamo() { artInt = 0; }

  bool artFire() const { return _artFire; }
  float waitCorrect() const { return _wait_correct; }

  // The manoeuvre a draw of k (0 ... 5) picks.
  void ApplyDraw(int k);

  void OnStart() override;
  void OnUpdate() override;
  void OnPhysicsStep() override;
  void OnCollisionEnter(const zen::Collision& collision) override;

 private:
  bool _artFire = false;
  float _wait_correct = 0.0f;  // seconds left of the pull-up after touching the planet
};

// The enemy with an idle animation.
class Robot2Enemy : public EnemyController {
  ZEN_OBJECT(Robot2Enemy, EnemyController)
 public:
  void OnStart() override;
};

// On a particle effect: a particle that hits the player's ship destroys it (no wreck).
class ParticleDestroyShip : public zen::Behaviour {
  ZEN_OBJECT(ParticleDestroyShip, zen::Behaviour)
 public:
  void OnParticleCollision(zen::SceneObject& other) override;
};

// A projectile: flies straight, explodes on the player's ship, expires after 7 seconds.
class Shoot : public zen::Behaviour {
  ZEN_OBJECT(Shoot, zen::Behaviour)
 public:
  float moveSpeed = 15.0f;
  zen::Vec3 moveDir{0};
  zen::Ref<zen::RigidBody> rb;
  std::shared_ptr<zen::Template> explosion;
  bool left = false, right = false;
  float first = 0.0f, second = 0.2f, third = 0.0f;

  void OnStart() override;
  void OnUpdate() override;
  void OnCollisionEnter(const zen::Collision& collision) override;
};

// Turns a pivot toward the enemy and draws the pointer image where a point carried by the
// pivot appears on the screen; targeting mode within 20 units.
class TrackerScript : public zen::Behaviour {
  ZEN_OBJECT(TrackerScript, zen::Behaviour)
 public:
  zen::Ref<zen::Transform> tracking;
  zen::Ref<zen::Transform> center;
  zen::Ref<zen::Transform> sfera;
  zen::Ref<zen::Image> ukazatel;
  static inline bool aktivaciyaPricela = false;

  void OnStart() override;
  void OnUpdate() override;
};

// On the pointer UI: shows the plain pointer or, in targeting mode, the targeting mark, and
// publishes the one in use.
class UkazatelNaVraga : public zen::Behaviour {
  ZEN_OBJECT(UkazatelNaVraga, zen::Behaviour)
 public:
  zen::Ref<zen::Image> ukazatelsNaVraga;
  static inline zen::Ref<zen::Image> obshijUkazatel;
  zen::Ref<zen::Image> targeting;

  void OnCreate() override;
  void OnUpdate() override;
};

// On a wreck: blasts nearby rigid bodies apart right after the wreck appears.
class destrship : public zen::Behaviour {
  ZEN_OBJECT(destrship, zen::Behaviour)
 public:
  void OnStart() override;
  void Sender();
};

// On an obstacle: leaves its parent one second after it appears.
class Prepyatstviya : public zen::Behaviour {
  ZEN_OBJECT(Prepyatstviya, zen::Behaviour)
 public:
  void OnStart() override;
  void ParentNull();
};
