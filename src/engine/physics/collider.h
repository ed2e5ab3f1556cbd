// Colliders: the shapes a scene object presents to the physics world. A collider joins the
// world when it is enabled on a live object and leaves it when disabled or destroyed; it
// belongs to the nearest rigid body on its object or above it, otherwise it is static.
// Sizes are in the object's local units and follow its lossy scale. Settings change only
// through their setters (or reflection, which calls the same notice), so the world rebuilds
// just the colliders that changed.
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

  virtual Kind kind() const = 0;

  const Vec3& center() const { return center_; }  // in local coordinates
  bool isTrigger() const { return isTrigger_; }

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
  // A setting changed: the world rebuilds the shape before its next query or step.
  void MarkShapeDirty();

 private:
  friend class PhysicsWorld;
  Vec3 center_{0};
  bool isTrigger_ = false;
  PhysicsWorld* world_ = nullptr;
  ColliderSlot* slot_ = nullptr;
};

class SphereCollider final : public Collider {
  ZEN_OBJECT(SphereCollider, Collider)
 public:
  Kind kind() const override { return Kind::Sphere; }
  float radius() const { return radius_; }
  void SetRadius(float r) {
    radius_ = r;
    MarkShapeDirty();
  }

 private:
  float radius_ = 0.5f;
};

class BoxCollider final : public Collider {
  ZEN_OBJECT(BoxCollider, Collider)
 public:
  Kind kind() const override { return Kind::Box; }
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s) {
    size_ = s;
    MarkShapeDirty();
  }

 private:
  Vec3 size_{1};
};

class CapsuleCollider final : public Collider {
  ZEN_OBJECT(CapsuleCollider, Collider)
 public:
  Kind kind() const override { return Kind::Capsule; }
  float radius() const { return radius_; }
  float height() const { return height_; }      // end to end, caps included
  int direction() const { return direction_; }  // local axis: 0 x, 1 y, 2 z
  void SetRadius(float r) {
    radius_ = r;
    MarkShapeDirty();
  }
  void SetHeight(float h) {
    height_ = h;
    MarkShapeDirty();
  }
  void SetDirection(int axis) {
    direction_ = axis;
    MarkShapeDirty();
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

// A triangle mesh (static or kinematic use) or, with `convex`, its convex hull (usable on
// dynamic bodies, and always used there).
class MeshCollider final : public Collider {
  ZEN_OBJECT(MeshCollider, Collider)
 public:
  Kind kind() const override { return Kind::Mesh; }
  bool convex() const { return convex_; }
  void SetConvex(bool convex) {
    convex_ = convex;
    MarkShapeDirty();
  }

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
  bool convex_ = false;
  std::vector<Vec3> vertices_;
  std::vector<uint32_t> indices_;
  uint64_t meshVersion_ = 0;
};

}  // namespace zen
