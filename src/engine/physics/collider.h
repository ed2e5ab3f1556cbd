// Colliders: the shapes a scene object presents to the physics world. A collider joins the
// world when it is enabled on a live object and leaves it when disabled or destroyed; it
// belongs to the nearest rigid body on its object or above it, otherwise it is static.
// Sizes are in the object's local units and follow its lossy scale.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/types.h"

namespace zen {

class PhysicsWorld;
struct ColliderSlot;

class Collider : public Component {
  ZEN_OBJECT(Collider, Component)
 public:
  enum class Kind { Sphere, Box, Capsule, Mesh };

  ~Collider() override;

  Vec3 center{0};  // in local coordinates
  bool isTrigger = false;

  virtual Kind kind() const = 0;

  // World-space box around the collider as the physics world sees it now.
  Bounds bounds() const;
  RigidBody* attachedRigidbody() const;
  // Closest point of the collider's surface or inside to `p` (p itself when inside).
  Vec3 ClosestPoint(const Vec3& p) const;

  void SetCenter(const Vec3& c);
  void SetIsTrigger(bool trigger);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Internal to the physics world.
  ColliderSlot* slot() const { return slot_; }

 protected:
  // Authored values changed through a setter: the world rebuilds the shape before its next
  // query or step (values written directly take effect at the next step).
  void MarkShapeDirty();

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  ColliderSlot* slot_ = nullptr;
};

class SphereCollider final : public Collider {
  ZEN_OBJECT(SphereCollider, Collider)
 public:
  float radius = 0.5f;
  Kind kind() const override { return Kind::Sphere; }
  void SetRadius(float r) {
    radius = r;
    MarkShapeDirty();
  }
};

class BoxCollider final : public Collider {
  ZEN_OBJECT(BoxCollider, Collider)
 public:
  Vec3 size{1};
  Kind kind() const override { return Kind::Box; }
  void SetSize(const Vec3& s) {
    size = s;
    MarkShapeDirty();
  }
};

class CapsuleCollider final : public Collider {
  ZEN_OBJECT(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2.0f;  // end to end, caps included
  int direction = 1;    // local axis: 0 x, 1 y, 2 z
  Kind kind() const override { return Kind::Capsule; }
  void SetRadius(float r) {
    radius = r;
    MarkShapeDirty();
  }
  void SetHeight(float h) {
    height = h;
    MarkShapeDirty();
  }
};

// A triangle mesh (static or kinematic use) or, with `convex`, its convex hull (usable on
// dynamic bodies, and always used there).
class MeshCollider final : public Collider {
  ZEN_OBJECT(MeshCollider, Collider)
 public:
  bool convex = false;
  Kind kind() const override { return Kind::Mesh; }

  // Local-space triangles; indices come in threes.
  void SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices);
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  uint64_t meshVersion() const { return meshVersion_; }

  // Installed by the render layer: fills a collider that has no mesh yet from its object
  // (a mesh component beside it). Returns false when nothing was found.
  static std::function<bool(MeshCollider&)>& meshSource();

  void OnEnable() override;

 private:
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
  uint64_t meshVersion_ = 0;
};

}  // namespace zen
