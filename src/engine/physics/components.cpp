// Collider and rigid-body components: joining and leaving the world, forces and moves,
// and their registration for content.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/convert.h"
#include "engine/physics/world.h"

namespace zen {

// ---- colliders --------------------------------------------------------------------------

Collider::~Collider() {
  // Covers a collider freed while still joined, so the world is not left with a pointer to it. A
  // null world_ means there is nothing to leave.
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  // Prototypes stay out of the world. MeshCollider::OnEnable repeats this test because it fills
  // the mesh before calling here.
  if (IsPrototype()) return;
  if (auto* w = PhysicsWorld::Of(gameObject().engine())) w->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (world_) world_->RemoveCollider(*this);
}

Bounds Collider::bounds() const {
  // Outside a world the box has no size and sits at the object's position, without center_.
  // ClosestPoint falls back to the same position, whatever point it is given.
  if (!world_) return {transform().position(), Vec3(0)};
  return world_->BoundsOf(*this);
}

// A static collider has no body on its slot, so it gives null, just like a collider with no slot.
RigidBody* Collider::attachedRigidbody() const { return slot_ && slot_->body ? slot_->body->rb : nullptr; }

Vec3 Collider::ClosestPoint(const Vec3& p) const {
  if (!world_) return transform().position();
  return world_->ClosestPointOn(*this, p);
}

void Collider::SetCenter(const Vec3& c) {
  center_ = c;
  MarkShapeDirty();
}

void Collider::SetIsTrigger(bool trigger) {
  isTrigger_ = trigger;
  MarkShapeDirty();
}

void Collider::MarkShapeDirty() {
  // Outside a world the new value just stays in its field, and there is no shape to rebuild.
  if (world_) world_->ColliderChanged(*this);
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // Every call counts as a new mesh, even with equal data. The count goes up before the notice, so
  // a rebuild started by the notice would already see the new version.
  ++meshVersion_;
  MarkShapeDirty();
}

std::function<bool(MeshCollider&)>& MeshCollider::meshSource() {
  // Being local, the function object is built on first use, so the bridge can assign it without
  // depending on the order in which files are initialised. It is empty until then, hence the test
  // in OnEnable.
  static std::function<bool(MeshCollider&)> source;
  return source;
}

void MeshCollider::OnEnable() {
  // The mesh must be in place before Collider::OnEnable joins the world. Vertices set earlier are
  // kept, and the result is ignored: a collider that finds no mesh still goes on to join.
  if (!IsPrototype() && vertices_.empty() && meshSource()) meshSource()(*this);
  Collider::OnEnable();
}

RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }

// ---- rigid bodies -----------------------------------------------------------------------

RigidBody::~RigidBody() {
  if (world_) world_->RemoveBody(*this);
}

void RigidBody::OnEnable() {
  if (IsPrototype()) return;
  if (auto* w = PhysicsWorld::Of(gameObject().engine())) w->AddBody(*this);
}

void RigidBody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

void RigidBody::OnDestroy() {
  if (world_) world_->RemoveBody(*this);
}

void RigidBody::MarkSettingsDirty() {
  if (world_) world_->BodyChanged(*this);
}

void RigidBody::SetMass(float mass) {
  mass_ = mass;
  MarkSettingsDirty();
}

void RigidBody::SetDrag(float drag) {
  drag_ = drag;
  MarkSettingsDirty();
}

void RigidBody::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  MarkSettingsDirty();
}

void RigidBody::SetUseGravity(bool use) {
  useGravity_ = use;
  MarkSettingsDirty();
}

void RigidBody::SetIsKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  MarkSettingsDirty();
}

void RigidBody::SetConstraints(int c) {
  constraints_ = c;
  MarkSettingsDirty();
}

void RigidBody::SetFreezeRotation(bool freeze) {
  // Freezing adds the rotation bits and leaves the others alone. Unfreezing clears every bit of
  // kFreezeRotation, including those set earlier through SetConstraints.
  SetConstraints(freeze ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
}

// With a slot, Bullet's value is the current one, since steps change it. The field only answers
// while there is no slot.
Vec3 RigidBody::velocity() const { return slot_ ? ToVec(slot_->body->getLinearVelocity()) : velocity_; }

void RigidBody::SetVelocity(const Vec3& v) {
  velocity_ = v;
  // A kinematic body keeps the value in velocity_ alone, and its Bullet body is not touched.
  if (slot_ && !isKinematic_) slot_->body->setLinearVelocity(ToBt(v));
}

Vec3 RigidBody::angularVelocity() const { return slot_ ? ToVec(slot_->body->getAngularVelocity()) : angularVelocity_; }

void RigidBody::SetAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (slot_ && !isKinematic_) slot_->body->setAngularVelocity(ToBt(w));
}

// The body's pose, unless code moved the transform since the world last saw it.
Vec3 RigidBody::position() const {
  // Differing versions mean the transform has moved since the world last saw it. With slot version
  // 7 and transform version 8, the transform's pose wins over Bullet's older one.
  if (!slot_ || transform().worldVersion() != slot_->version) return transform().position();
  return ToVec(slot_->body->getWorldTransform().getOrigin());
}

Quat RigidBody::rotation() const {
  if (!slot_ || transform().worldVersion() != slot_->version) return transform().rotation();
  return ToQuat(slot_->body->getWorldTransform().getRotation());
}

void RigidBody::SetPosition(const Vec3& p) {
  if (world_)
    world_->Teleport(*this, p, transform().rotation());
  else
    transform().SetPosition(p);
}

void RigidBody::SetRotation(const Quat& q) {
  if (world_)
    world_->Teleport(*this, transform().position(), q);
  else
    transform().SetRotation(q);
}

void RigidBody::MovePosition(const Vec3& p) {
  // The move is only recorded here. A second call before it is used replaces the first, and the
  // flag tells a move to the origin from no move at all.
  movePosition_ = p;
  hasMovePosition_ = true;
}

void RigidBody::MoveRotation(const Quat& q) {
  moveRotation_ = q;
  hasMoveRotation_ = true;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  // Each mode has its own sum because the units differ: some depend on mass, some on the step's
  // length. Two Force calls of (0, 10, 0) leave (0, 20, 0) in force_.
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: velocityChange_ += force; break;
  }
  // Bullet does not move a sleeping body, so it is woken for the force to count. Without a slot
  // the sum is still kept.
  if (slot_) slot_->body->activate(true);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::Impulse: angularImpulse_ += torque; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
  }
  if (slot_) slot_->body->activate(true);
}

void RigidBody::AddRelativeForce(const Vec3& force, ForceMode mode) { AddForce(rotation() * force, mode); }
void RigidBody::AddRelativeTorque(const Vec3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  AddForce(force, mode);
  // The torque is the arm from the body's position crossed with the force: an arm of (1, 0, 0) and
  // a force of (0, 10, 0) give (0, 0, 10).
  AddTorque(glm::cross(position - this->position(), force), mode);
}

void RigidBody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  Vec3 centre = this->position();
  // The closest point of the body's colliders to the blast.
  Vec3 closest = centre;
  // Distances are never negative, so -1 marks that no collider has been measured and the first one
  // is always taken. With no slot or no solids, closest stays at the centre.
  float best = -1;
  if (slot_)
    for (ColliderSlot* s : slot_->solids) {
      Vec3 p = s->collider->ClosestPoint(position);
      float d = glm::length(p - position);
      if (best < 0 || d < best) {
        best = d;
        closest = p;
      }
    }
  float distance = glm::length(closest - position);
  if (radius > 0 && distance > radius) return;
  // Strength falls off in a straight line: force 100, radius 5 and distance 2 give 100 * (1 - 0.4)
  // = 60, and nothing is left at 5. A radius of zero or less means no limit and no fall-off.
  float strength = radius > 0 ? force * (1 - distance / radius) : force;
  // Lowering the origin tilts the push upwards but leaves the strength alone. A blast at (0, 0, 0)
  // with modifier 1 and closest point (1, 0, 0) pushes along (1, 1, 0).
  Vec3 from = position - vec3::up * upwardsModifier;
  Vec3 dir = Normalized(closest - from);
  // A blast inside a collider has itself as closest point, which gives no direction when there is
  // no upward shift, so the centre is used. If that fails too, no force is added.
  if (dir == Vec3(0)) dir = Normalized(centre - from);
  if (dir == Vec3(0)) return;
  AddForceAtPosition(dir * strength, closest, mode);
}

// ---- registration -----------------------------------------------------------------------

// Every settings field tells the world when content, a clone or a by-name write changes it.
ZEN_REGISTER(Collider, "Collider") {
  t.Field("center", &Collider::center_).Notify(&Collider::MarkShapeDirty);
  t.Field("isTrigger", &Collider::isTrigger_).Notify(&Collider::MarkShapeDirty);
}

ZEN_REGISTER(SphereCollider, "SphereCollider") {
  t.Field("radius", &SphereCollider::radius_).Notify(&SphereCollider::MarkShapeDirty);
}

ZEN_REGISTER(BoxCollider, "BoxCollider") { t.Field("size", &BoxCollider::size_).Notify(&BoxCollider::MarkShapeDirty); }

ZEN_REGISTER(CapsuleCollider, "CapsuleCollider") {
  t.Field("radius", &CapsuleCollider::radius_).Notify(&CapsuleCollider::MarkShapeDirty);
  t.Field("height", &CapsuleCollider::height_).Notify(&CapsuleCollider::MarkShapeDirty);
  t.Field("direction", &CapsuleCollider::direction_).Range(0, 2).Notify(&CapsuleCollider::MarkShapeDirty);
}

ZEN_REGISTER(MeshCollider, "MeshCollider") {
  // Only this flag is a registered field. The triangles come through SetMesh, or from meshSource()
  // on enable when there are none.
  t.Field("convex", &MeshCollider::convex_).Notify(&MeshCollider::MarkShapeDirty);
}

ZEN_REGISTER(RigidBody, "RigidBody") {
  t.Field("mass", &RigidBody::mass_).Notify(&RigidBody::MarkSettingsDirty);
  t.Field("drag", &RigidBody::drag_).Notify(&RigidBody::MarkSettingsDirty);
  t.Field("angularDrag", &RigidBody::angularDrag_).Notify(&RigidBody::MarkSettingsDirty);
  t.Field("useGravity", &RigidBody::useGravity_).Notify(&RigidBody::MarkSettingsDirty);
  t.Field("isKinematic", &RigidBody::isKinematic_).Notify(&RigidBody::MarkSettingsDirty);
  t.Field("constraints", &RigidBody::constraints_).Notify(&RigidBody::MarkSettingsDirty);
}

}  // namespace zen
