// Transform placement, hierarchy and spatial operations.
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace zen {

namespace {
// Stores placement relative to the parent and derives world values from the parent chain. Local
// setters write their field and mark the whole subtree dirty; the matrix is rebuilt only when next
// read. World setters convert through the parent and end in the local setters. Each marking draws
// a new number from this one counter, which lets observers detect movement by comparing versions.
uint64_t latestWorldVersion = 1;
uint64_t NextWorldVersion() { return ++latestWorldVersion; }
}  // namespace

uint64_t Transform::LatestWorldVersion() { return latestWorldVersion; }

// Recurses even into children that are already dirty, because their versions must still grow. With
// the counter at 7, a parent takes 8 and its only child 9.
void Transform::MarkWorldDirty() {
  worldDirty_ = true;
  worldVersion_ = NextWorldVersion();
  for (Transform* c : children_) c->MarkWorldDirty();
}

// Walks the live component list, so OnTransformChanged must not add or remove components on this
// object.
void Transform::NotifyComponents() {
  for (auto& c : gameObject().components()) c->OnTransformChanged();
}

// Raises the world version but, unlike the rotation and scale setters, does not call
// OnTransformChanged.
void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkWorldDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  // Normalized so that repeated products, as in Rotate, do not drift from unit length.
  localRotation_ = glm::normalize(q);
  MarkWorldDirty();
  NotifyComponents();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkWorldDirty();
  NotifyComponents();
}

const Mat4& Transform::localToWorldMatrix() const {
  if (worldDirty_) {
    // Scale applies first, then rotation, then translation: (1,0,0) with scale 2, a 90 degree turn
    // about z and position (5,0,0) ends at (5,2,0).
    Mat4 local =
        glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
    // Asking the parent for its matrix first refreshes any dirty ancestors.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vec3(localToWorldMatrix()[3]);
}
Quat Transform::rotation() const {
  return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
// A per-axis product that ignores rotation between the levels, so it cannot express the skew of a
// rotated child under an unevenly scaled parent.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vec3& p) {
  // Under an unrotated parent at (10,0,0) with scale 2, the world point (14,0,0) is stored as
  // (2,0,0).
  SetLocalPosition(parent_ ? Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(p, 1)) : p);
}
void Transform::SetRotation(const Quat& q) { SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1));
}
Vec3 Transform::TransformVector(const Vec3& v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }

void Transform::LookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 dir = target - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  Quat q = Euler(eulerDegrees);
  // Multiplying on the right turns about the object's own axes, on the left about the world axes.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * q);
  else
    SetRotation(q * rotation());
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
  else
    SetRotation(AngleAxis(degrees, axis) * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  Vec3 pos = position();
  // Turning (2,0,0) by 180 degrees about y through (1,0,0) gives (0,0,0).
  SetPosition(point + q * (pos - point));
  SetRotation(q * rotation());
}

void Transform::Translate(const Vec3& delta, Space space) {
  // TransformDirection only rotates, so a Self delta is not stretched by scale.
  SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

// Changes only the links; the caller must handle scene, placement, dirty marks and activation.
void Transform::SetParentInternal(Transform* newParent) {
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf counts the transform itself, so this also refuses parenting to itself.
  if (newParent && newParent->IsChildOf(*this))
    throw std::invalid_argument("cannot parent '" + name() + "' under its own descendant");
  if (newParent && newParent->gameObject().IsPrototype() != gameObject().IsPrototype())
    throw std::invalid_argument("cannot mix template objects and live objects in one hierarchy");
  // World values and the scene come from the old parent chain, so they are read before the links
  // change.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  SceneObject& go = gameObject();
  bool wasRoot = parent_ == nullptr;
  Scene* oldScene = go.scene();
  // Components are told twice: here while the old hierarchy still stands, and again once the new
  // placement is set.
  NotifyComponents();
  SetParentInternal(newParent);
  if (wasRoot && newParent) go.scene_ = nullptr;
  // A detached child becomes a root and has to carry the scene its old root held.
  if (!newParent && !wasRoot) go.scene_ = oldScene;
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(pos, 1));
      localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * rot);
      // World scale 6 under a parent scale of 2 becomes 3; an axis where the parent scale is 0
      // gets 0 instead of a division by zero.
      Vec3 ps = parent_->lossyScale();
      localScale_ =
          Vec3(ps.x != 0 ? scale.x / ps.x : 0, ps.y != 0 ? scale.y / ps.y : 0, ps.z != 0 ? scale.z / ps.z : 0);
    } else {
      localPosition_ = pos;
      localRotation_ = rot;
      localScale_ = scale;
    }
  }
  // Needed in both modes: the branch above writes the fields directly, and otherwise the new
  // parent alone changes the world placement.
  MarkWorldDirty();
  NotifyComponents();
  bool parentActive = parent_ ? parent_->gameObject().activeInHierarchy() : true;
  // Runs last because activation callbacks may run here and should see the finished hierarchy.
  go.UpdateActiveInHierarchy(parentActive);
}

void Transform::DetachChildren() {
  // Copied because each SetParent erases an entry from children_.
  auto kids = children_;
  for (Transform* c : kids) c->SetParent(nullptr, true);
}

// An empty path returns this transform. For "a/b", the first pass finds child a and leaves "b" to
// be looked up among its children.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  std::erase(s, this);
  // The index counts siblings without this one: in A, B, C, moving A to 1 gives B, A, C.
  // SetAsLastSibling passes 3, which is clamped to 2.
  index = std::min(index, s.size());
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), this);
  NotifyComponents();
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->children_.size());
}

ZEN_REGISTER(Transform, "Transform") {}

}  // namespace zen
