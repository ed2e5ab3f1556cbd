// The transform of a scene object: local position, rotation and scale under an optional
// parent, world placement derived from the parent chain, and the spatial operations.
#pragma once
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zen {

enum class Space { Self, World };

class Transform final : public Component {
  ZEN_OBJECT(Transform, Component)
 public:
  Transform() = default;

  // Local placement (relative to the parent).
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

  // World placement.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return EulerAngles(rotation()); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }

  Vec3 forward() const { return rotation() * vec3::forward; }
  Vec3 up() const { return rotation() * vec3::up; }
  Vec3 right() const { return rotation() * vec3::right; }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 TransformVector(const Vec3& v) const;  // scale and rotation, no translation

  // Turns +z toward `target`, keeping +y as close to `worldUp` as possible.
  void LookAt(const Vec3& target, const Vec3& worldUp = vec3::up);
  void LookAt(const Transform& target, const Vec3& worldUp = vec3::up) { LookAt(target.position(), worldUp); }
  // Euler degrees about the object's own axes (Self) or the world axes (World).
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  // Rotates about the world `axis` through `point`: moves the position and turns it.
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void Translate(const Vec3& delta, Space space = Space::Self);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // With `worldPositionStays` the world placement is kept and the local one recomputed.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  void DetachChildren();
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t index) const { return children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  // Direct child by name, or a path "a/b/c" of child names; null when absent.
  Transform* Find(std::string_view path) const;
  Transform* root();
  bool IsChildOf(const Transform& ancestor) const;
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }

  // Grows whenever the world placement of this transform changes (also through a parent);
  // the physics layer compares it to know when code moved an object.
  uint64_t worldVersion() const { return worldVersion_; }
  // The newest world version any transform has taken: unchanged means nothing moved.
  static uint64_t LatestWorldVersion();

 private:
  friend struct TreeCopier;
  friend struct ContentLoader;
  friend class SceneObject;
  friend class Engine;
  void MarkWorldDirty();
  void NotifyComponents();
  void SetParentInternal(Transform* newParent);

  Vec3 localPosition_{0};
  Quat localRotation_ = Identity();
  Vec3 localScale_{1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 world_{1};
  mutable bool worldDirty_ = true;
  uint64_t worldVersion_ = 1;
};

}  // namespace zen
