// Value types of the physics layer: force modes, trigger handling of queries, frozen axes,
// layer masks, world-space bounds, ray hits and the collision record handed to behaviours.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"

namespace zen {

class Collider;
class RigidBody;
class SceneObject;
class Transform;

inline constexpr int kLayerCount = 32;
inline constexpr int kAllLayers = -1;
// The layer that rays skip unless a mask names it.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// How AddForce/AddTorque values are applied at the next physics step.
enum class ForceMode {
  Force,           // continuous, scaled by mass (accumulates over the frames before the step)
  Acceleration,    // continuous, mass ignored
  Impulse,         // instant change of momentum
  VelocityChange,  // instant change of velocity, mass ignored
};

// Whether queries report trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// Frozen axes of a rigid body (world axes), combinable.
enum RigidBodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 0,
  kFreezePositionY = 1 << 1,
  kFreezePositionZ = 1 << 2,
  kFreezeRotationX = 1 << 3,
  kFreezeRotationY = 1 << 4,
  kFreezeRotationZ = 1 << 5,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

inline bool LayerInMask(int layer, int mask) {
  return layer >= 0 && layer < kLayerCount && (static_cast<uint32_t>(mask) >> layer & 1u) != 0;
}

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};  // half the size
  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
};

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;  // valid until that collider is destroyed
  RigidBody* rigidbody() const;
  Transform* transform() const;
};

struct ContactPoint {
  Vec3 point{0};
  Vec3 normal{0};        // from the other collider toward this one
  float separation = 0;  // negative while the shapes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a behaviour receives in OnCollisionEnter: the other side of a new contact.
// Pointers are valid for the duration of the callback.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  RigidBody* rigidbody = nullptr;  // the other's rigid body, or null for a static collider
  SceneObject* gameObject = nullptr;
  Transform* transform = nullptr;
  // This side's velocity minus the other side's, as they met (before the step resolved it).
  Vec3 relativeVelocity{0};
  std::vector<ContactPoint> contacts;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace zen
