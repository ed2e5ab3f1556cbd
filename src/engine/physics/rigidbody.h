// Rigid bodies: mass, drag, gravity switch, kinematic flag, frozen axes, forces, torques,
// explosion forces and kinematic-style moves. Forces added between two physics steps are
// gathered and applied at the next step; the step then writes the body's pose back to the
// object's transform, and a transform moved by code moves the body. Settings change only
// through their setters (or reflection, which calls the same notice), so each step passes on
// just the bodies whose settings changed.
#pragma once
#include "engine/core/component.h"
#include "engine/physics/types.h"

namespace zen {

class PhysicsWorld;
struct BodySlot;

class RigidBody final : public Component {
  ZEN_OBJECT(RigidBody, Component)
 public:
  ~RigidBody() override;

  // Authored.
  float mass() const { return mass_; }
  float drag() const { return drag_; }                // linear damping per second
  float angularDrag() const { return angularDrag_; }  // angular damping per second
  bool useGravity() const { return useGravity_; }
  bool isKinematic() const { return isKinematic_; }
  int constraints() const { return constraints_; }  // RigidBodyConstraints bits
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }

  void SetMass(float mass);
  void SetDrag(float drag);
  void SetAngularDrag(float drag);
  void SetUseGravity(bool use);
  void SetIsKinematic(bool kinematic);
  void SetConstraints(int c);
  void SetFreezeRotation(bool freeze);

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vec3& w);

  // The body's pose in the physics world (the transform's until the body exists).
  Vec3 position() const;
  Quat rotation() const;
  // Teleports body and transform at once.
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);

  // Moves the body to `p` / turns it to `q` at the next physics step; kinematic bodies
  // sweep there (pushing dynamic ones), dynamic bodies are placed there keeping velocity.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
  // Pushes away from `position`, weakening linearly to nothing at `radius` (0: everywhere
  // full strength); the centre is lowered by `upwardsModifier` for the direction only, which
  // lifts bodies. Applied at the closest point of the body's colliders.
  void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // Gathered until the next step (world axes).
  const Vec3& pendingForce() const { return force_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  BodySlot* slot() const { return slot_; }

 private:
  friend class PhysicsWorld;
  // A setting changed: the world applies the settings at its next step.
  void MarkSettingsDirty();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = kFreezeNone;
  PhysicsWorld* world_ = nullptr;
  BodySlot* slot_ = nullptr;
  // Gathered since the last step, world axes.
  Vec3 force_{0}, acceleration_{0}, impulse_{0}, velocityChange_{0};
  Vec3 torque_{0}, angularAcceleration_{0}, angularImpulse_{0}, angularVelocityChange_{0};
  Vec3 velocity_{0}, angularVelocity_{0};  // kept while the body is outside the world
  bool hasMovePosition_ = false, hasMoveRotation_ = false;
  Vec3 movePosition_{0};
  Quat moveRotation_ = Identity();
};

}  // namespace zen
