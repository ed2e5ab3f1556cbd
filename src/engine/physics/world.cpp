// The physics world: Bullet set-up, collider and body membership, shapes, and keeping
// transforms and Bullet poses in step. Contacts are in contacts.cpp, queries in queries.cpp.
#include "engine/physics/world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/convert.h"
#include "engine/registration.h"

namespace zen {

// Mirrors scene colliders and rigid bodies in a Bullet world. Solid colliders under a body are
// merged into that body's shape, while triggers and static colliders get a collision object of
// their own. Slots remember the transform version and authored values they were built from, so
// synchronizing touches just what differs. A step pulls transforms and settings in, applies
// gathered forces, runs Bullet once, writes poses back and then handles contacts; queries use the
// pulling part alone. Shapes are borrowed by Bullet objects, so a replaced shape has to outlive
// the switch to its successor.
void RegisterPhysicsSubsystem() {
  RegisterSubsystem(
      {"physics", kPhysicsOrder, [](Engine& e, const EngineConfig&) { return std::make_unique<PhysicsWorld>(e); }});
}

namespace {

float MaxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

bool Near(const btTransform& a, const btTransform& b) {
  // The length is squared, so positions may differ by about 1e-5 units. The absolute value of the
  // dot product makes q and -q equal, as both describe the same rotation.
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-10 &&
         std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7;
}

// Bullet damping multiplies velocity by (1 - d)^dt after integration; this gives the
// per-second drag its usual meaning, v *= max(0, 1 - drag * dt) per step.
btScalar BulletDamping(float drag, float dt) {
  // With drag 2 and dt 0.02, `keep` is 0.96 and the result is 1 - 0.96^50, about 0.87. Bullet then
  // computes (1 - 0.87)^0.02, which is 0.96 again. A drag large enough to use up the whole
  // velocity in one step gives full damping.
  if (drag <= 0 || dt <= 0) return 0;
  float keep = 1 - drag * dt;
  if (keep <= 0) return 1;
  return 1 - std::pow(keep, 1 / dt);
}

}  // namespace

// Pairs only what can report or respond: never two static colliders, never two parts of
// one body, never solids of which neither is dynamic, never layers the matrix separates.
class PhysicsWorld::PairFilter final : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const PhysicsWorld& w) : world_(w) {}
  // Runs when the broadphase finds a new pair, not for pairs it already holds, so a change to
  // anything read here needs RefreshPairs to take effect.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* a = static_cast<const ProxyInfo*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
    auto* b = static_cast<const ProxyInfo*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
    if (!a || !b || a->hollow || b->hollow) return false;
    if (a->bodyKey && a->bodyKey == b->bodyKey) return false;
    if (a->isStatic && b->isStatic) return false;
    // A kinematic body against a static wall is dropped here, but the same body against a static
    // trigger passes, because a trigger has something to report.
    if (!a->isTrigger && !b->isTrigger && !a->dynamic && !b->dynamic) return false;
    return !world_.GetIgnoreLayerCollision(a->layer, b->layer);
  }

 private:
  const PhysicsWorld& world_;
};

namespace {
constexpr int kContactPoolSize = 256;
}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  // Bullet's default pools (4,096 contact manifolds and algorithms, about 4 MB) are far more
  // than a level's few hundred bodies touch at once; when a pool runs out Bullet takes the
  // extra ones from the heap, so a small pool only saves memory.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
  // The world keeps raw pointers to these four helpers, so they are built first and must outlive
  // it.
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  // Static colliders sleep; their boxes are refreshed when they move.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<PairFilter>(*this);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // A set bit means that two layers collide, so at the start no pair of layers is ignored.
  collides_.fill(0xFFFFFFFFu);
}

// Components may outlive the world, so their back pointers are cleared. Objects leave Bullet
// before the slots that own them are freed, and the world goes before its helpers.
PhysicsWorld::~PhysicsWorld() {
  for (auto& s : colliders_) {
    if (s->object) world_->removeCollisionObject(s->object.get());
    s->collider->world_ = nullptr;
    s->collider->slot_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    b->rb->world_ = nullptr;
    b->rb->slot_ = nullptr;
  }
  world_.reset();
  bodies_.clear();
  colliders_.clear();
}

PhysicsWorld* PhysicsWorld::Of(Engine* engine) { return engine ? engine->Get<PhysicsWorld>() : nullptr; }
PhysicsWorld* PhysicsWorld::Current() { return Of(Engine::CurrentOrNull()); }

btTransform PhysicsWorld::PoseOf(const Transform& tf) { return ToBt(tf.position(), tf.rotation()); }

// ---- settings ---------------------------------------------------------------------------

void PhysicsWorld::SetGravity(const Vec3& g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  // Bodies are created with world gravity disabled, so Bullet's own setting does not reach them
  // and the new value has to be handed to them here.
  for (auto& b : bodies_) b->body->setGravity(b->rb->useGravity ? ToBt(g) : btVector3(0, 0, 0));
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    LogError("physics", "IgnoreLayerCollision: layers {} and {} must lie in 0..31", a, b);
    return;
  }
  // Nothing is refreshed when the matrix already holds this value, which spares the cached pairs
  // and their contacts.
  if (GetIgnoreLayerCollision(a, b) == ignore) return;
  auto set = [&](int x, int y) {
    // Called for both orders to keep the matrix symmetric: for layers 3 and 5 it changes bit 5 of
    // row 3 and bit 3 of row 5.
    if (ignore)
      collides_[x] &= ~(1u << y);
    else
      collides_[x] |= 1u << y;
  };
  set(a, b);
  set(b, a);
  // Existing pairs were admitted under the old matrix: let the broadphase find them again.
  for (auto& s : colliders_)
    if (s->object && (s->layer == a || s->layer == b)) RefreshPairs(s->object.get());
  for (auto& bs : bodies_)
    if (bs->inWorld && (bs->layer == a || bs->layer == b)) RefreshPairs(bs->body.get());
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  // A layer outside the matrix counts as not ignored, which also keeps the shift and the index in
  // range.
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (collides_[a] >> b & 1u) == 0;
}

// Taking an object out and putting it back drops its cached pairs and contacts, so the filter
// judges them anew. The object must be in the world.
void PhysicsWorld::RefreshPairs(btCollisionObject* o) {
  if (auto* rb = btRigidBody::upcast(o)) {
    // Group and mask live in the broadphase handle, which removal destroys, so they are read
    // beforehand.
    int group = rb->getBroadphaseHandle()->m_collisionFilterGroup;
    int mask = rb->getBroadphaseHandle()->m_collisionFilterMask;
    world_->removeRigidBody(rb);
    world_->addRigidBody(rb, group, mask);
  } else {
    world_->removeCollisionObject(o);
    world_->addCollisionObject(o);
  }
}

// ---- colliders --------------------------------------------------------------------------

BodySlot* PhysicsWorld::FindBodyFor(const Collider& c) const {
  // The search starts at the collider's own object and climbs, so the nearest body wins. A
  // RigidBody without a slot is passed over, which lets an outer body take its colliders.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<RigidBody>(); rb && rb->slot_) return rb->slot_;
  return nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.slot_) return;
  auto owned = std::make_unique<ColliderSlot>();
  ColliderSlot& s = *owned;
  s.collider = &c;
  s.tf = &c.transform();
  // `colliders_` and `watch_` run in parallel under this index and must grow, shrink and swap
  // together. The slot itself is on the heap, so pointers to it survive when the vectors move.
  s.index = colliders_.size();
  s.layer = c.gameObject().layer();
  colliders_.push_back(std::move(owned));
  watch_.push_back({s.tf, 0});
  c.slot_ = &s;
  c.world_ = this;
  // The order matters: mesh bounds are read from the finished shape, and attaching needs both the
  // shape and the current geometry. The zero version in `watch_` is replaced by the geometry
  // update.
  BuildColliderShape(s);
  UpdateColliderGeometry(s);
  AttachCollider(s, FindBodyFor(c));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  ForgetPairs(c.InstanceId());
  // Must come before the slot is freed, since the collision object or the body's shape still
  // points at the slot's shape.
  DetachCollider(*s);
  c.slot_ = nullptr;
  c.world_ = nullptr;
  size_t i = s->index;
  // Removes by swapping with the last entry: taking index 1 out of five moves entry 4 into its
  // place, and its stored index has to follow.
  if (i + 1 != colliders_.size()) {
    std::swap(colliders_[i], colliders_.back());
    std::swap(watch_[i], watch_.back());
    colliders_[i]->index = i;
  }
  colliders_.pop_back();
  watch_.pop_back();
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (!c.slot_) return;
  // Only notes the change. The rebuild happens in the next SyncColliders, which the world-wide
  // flag turns from a quick scan into a full pass, so several edits cost one rebuild.
  c.slot_->shapeDirty = true;
  shapesDirty_ = true;
}

// Expects a detached slot with its shape and geometry up to date. A null `body` makes the collider
// static.
void PhysicsWorld::AttachCollider(ColliderSlot& s, BodySlot* body) {
  s.body = body;
  s.bodyKey = body;
  s.isStatic = body == nullptr;
  s.isTrigger = s.collider->isTrigger;
  s.builtTrigger = s.isTrigger;
  s.dynamic = false;
  if (body && !s.isTrigger) {
    // The collider's pose as seen from the body: with no rotation, a body at x = 10 and a collider
    // at x = 12 give a local x of 2.
    s.localPose = PoseOf(*body->tf).inverse() * ToBt(s.geo.center, s.geo.rotation);
    body->solids.push_back(&s);
    RebuildBodyShape(*body);
    return;
  }
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(s.shape.get());
  // A trigger under a body is moved by its transform rather than by Bullet, hence kinematic. It
  // overlaps without pushing anything.
  int flags = body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (s.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  s.object->setCollisionFlags(flags);
  s.object->setUserPointer(static_cast<ProxyInfo*>(&s));
  s.object->setWorldTransform(ToBt(s.geo.center, s.geo.rotation));
  // Static colliders sleep so that the world does not refresh their boxes every step.
  s.object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  world_->addCollisionObject(s.object.get());
  if (body) body->triggers.push_back(&s);
}

void PhysicsWorld::DetachCollider(ColliderSlot& s) {
  if (s.object) {
    world_->removeCollisionObject(s.object.get());
    s.object.reset();
  }
  if (BodySlot* b = s.body) {
    std::erase(b->triggers, &s);
    // The body's shape may refer directly to this collider's shape, so it is rebuilt while
    // `s.shape` still exists. The slot keeps that shape for attaching again.
    if (std::erase(b->solids, &s) > 0) RebuildBodyShape(*b);
  }
  s.body = nullptr;
  s.bodyKey = nullptr;
}

PhysicsWorld::RetiredShape PhysicsWorld::BuildColliderShape(ColliderSlot& s) {
  // The old shape is handed back instead of destroyed, because a Bullet object may still use it.
  // The caller must hold it until that object has its new shape.
  RetiredShape old{std::move(s.shape), std::move(s.mesh)};
  Collider& c = *s.collider;
  // Mirrored objects have negative scale; the absolute value keeps sizes positive.
  Vec3 scale = glm::abs(s.tf->lossyScale());
  s.builtScale = scale;
  s.builtCenter = c.center;
  s.builtTrigger = c.isTrigger;
  s.shapeDirty = false;
  s.hollow = false;
  switch (c.kind()) {
    case Collider::Kind::Sphere: {
      auto& sc = static_cast<SphereCollider&>(c);
      s.builtRadius = sc.radius;
      // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at scale
      // (1, 3, 2) becomes 1.5. The small floor avoids a shape without size.
      s.geo.radius = std::max(std::abs(sc.radius) * MaxAbs(scale), 1e-5f);
      s.shape = std::make_unique<btSphereShape>(s.geo.radius);
      break;
    }
    case Collider::Kind::Box: {
      auto& bc = static_cast<BoxCollider&>(c);
      s.builtSize = bc.size;
      s.geo.halfExtents = glm::max(glm::abs(bc.size) * scale * 0.5f, Vec3(1e-5f));
      auto box = std::make_unique<btBoxShape>(ToBt(s.geo.halfExtents));
      float smallest = std::min({s.geo.halfExtents.x, s.geo.halfExtents.y, s.geo.halfExtents.z});
      // The collision margin must not exceed a thin box: a smallest half extent of 0.05 gets a
      // margin of 0.025 instead of 0.04.
      box->setMargin(std::min(0.04f, smallest * 0.5f));
      s.shape = std::move(box);
      break;
    }
    case Collider::Kind::Capsule: {
      auto& cc = static_cast<CapsuleCollider&>(c);
      s.builtRadius = cc.radius;
      s.builtHeight = cc.height;
      s.builtDirection = cc.direction;
      int axis = std::clamp(cc.direction, 0, 2);
      float radial = 0;
      for (int i = 0; i < 3; ++i)
        if (i != axis) radial = std::max(radial, scale[i]);
      // The radius follows the larger of the two cross axes and the height follows its own. Radius
      // 0.5 and height 2 along y at scale (1, 2, 3) give radius 1.5 and a segment of 4 - 3 = 1. A
      // height below two radii leaves a segment of zero, in effect a sphere.
      s.geo.radius = std::max(std::abs(cc.radius) * radial, 1e-5f);
      float segment = std::max(0.0f, std::abs(cc.height) * scale[axis] - 2 * s.geo.radius);
      s.geo.halfExtents = Vec3(0);
      s.geo.halfExtents[axis] = segment * 0.5f;  // half the segment, along the local axis
      if (axis == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(s.geo.radius, segment);
      else if (axis == 1)
        s.shape = std::make_unique<btCapsuleShape>(s.geo.radius, segment);
      else
        s.shape = std::make_unique<btCapsuleShapeZ>(s.geo.radius, segment);
      break;
    }
    case Collider::Kind::Mesh: {
      auto& mc = static_cast<MeshCollider&>(c);
      s.builtMesh = mc.meshVersion();
      // Bullet's triangle mesh shape is meant for objects that are not dynamic, so a mesh on a
      // dynamic body becomes a hull. A slot not yet attached has no `body`, so the hierarchy is
      // searched for the one it is about to join.
      bool convex =
          mc.convex || (s.body && s.body->dynamic) || (!s.body && FindBodyFor(c) && !FindBodyFor(c)->builtKinematic);
      s.builtConvex = convex;
      const auto& v = mc.vertices();
      const auto& idx = mc.indices();
      if (v.empty() || idx.size() < 3) {
        if (s.builtMesh != 0)  // given a mesh, but an empty one
          LogWarning("physics", "MeshCollider on '{}' has no triangles; it collides with nothing",
                     c.gameObject().name());
        // An empty shape rather than null keeps later shape calls valid, while `hollow` keeps the
        // collider out of pairs and queries.
        s.shape = std::make_unique<btEmptyShape>();
        s.hollow = true;
        break;
      }
      if (convex) {
        auto hull = std::make_unique<btConvexHullShape>();
        // The false argument postpones the bounds, which are then computed once for the whole hull
        // instead of once per point.
        for (const Vec3& p : v) hull->addPoint(ToBt(p * scale), false);
        hull->recalcLocalAabb();
        s.shape = std::move(hull);
      } else {
        s.mesh = std::make_unique<btTriangleMesh>(true, false);
        // Leftover indices that do not complete a triangle are ignored: seven indices give two
        // triangles.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
          if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) {
            LogError("physics", "MeshCollider on '{}': triangle {} refers past the {} vertices", c.gameObject().name(),
                     i / 3, v.size());
            continue;
          }
          s.mesh->addTriangle(ToBt(v[idx[i]] * scale), ToBt(v[idx[i + 1]] * scale), ToBt(v[idx[i + 2]] * scale));
        }
        if (s.mesh->getNumTriangles() == 0) {
          s.mesh.reset();
          s.shape = std::make_unique<btEmptyShape>();
          s.hollow = true;
        } else {
          // The shape reads its triangles from `s.mesh` without copying them, so the two must live
          // and be retired together.
          s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
        }
      }
      break;
    }
  }
  s.shape->setUserPointer(&s);
  return old;
}

bool PhysicsWorld::ColliderNeedsRebuild(const ColliderSlot& s) const {
  const Collider& c = *s.collider;
  // Comparing with the built copies finds fields that were assigned without a call to
  // ColliderChanged. Scale is not compared here; SyncCollider does that once the transform has
  // moved.
  if (s.shapeDirty || c.center != s.builtCenter || c.isTrigger != s.builtTrigger) return true;
  switch (c.kind()) {
    case Collider::Kind::Sphere: return static_cast<const SphereCollider&>(c).radius != s.builtRadius;
    case Collider::Kind::Box: return static_cast<const BoxCollider&>(c).size != s.builtSize;
    case Collider::Kind::Capsule: {
      auto& cc = static_cast<const CapsuleCollider&>(c);
      return cc.radius != s.builtRadius || cc.height != s.builtHeight || cc.direction != s.builtDirection;
    }
    case Collider::Kind::Mesh: {
      auto& mc = static_cast<const MeshCollider&>(c);
      // The body can change this without any edit to the collider, for example when a kinematic
      // body turns dynamic and its triangle mesh has to become a hull.
      bool convex = mc.convex || (s.body && s.body->dynamic);
      return mc.meshVersion() != s.builtMesh || convex != s.builtConvex;
    }
  }
  return false;
}

void PhysicsWorld::UpdateColliderGeometry(ColliderSlot& s) {
  ColliderGeometry& g = s.geo;
  g.rotation = s.tf->rotation();
  g.center = s.tf->TransformPoint(s.collider->center);
  s.version = s.tf->worldVersion();
  // The copy in `watch_` must match the slot's version, or the quick scan would treat the collider
  // as moved on every call.
  watch_[s.index].version = s.version;
  switch (s.collider->kind()) {
    case Collider::Kind::Sphere:
      g.aabbMin = g.center - Vec3(g.radius);
      g.aabbMax = g.center + Vec3(g.radius);
      break;
    case Collider::Kind::Box: {
      Mat4 m = glm::mat4_cast(g.rotation);
      Vec3 e(0);
      // Adds up how far each rotated half axis reaches along the world axes. A box with half
      // extents of 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 in x.
      for (int i = 0; i < 3; ++i) e += glm::abs(Vec3(m[i])) * g.halfExtents[i];
      g.aabbMin = g.center - e;
      g.aabbMax = g.center + e;
      break;
    }
    case Collider::Kind::Capsule: {
      // For a capsule, `halfExtents` has at most one nonzero component, half the segment along its
      // axis, so rotating it leads from the centre to one end.
      Vec3 half = g.rotation * g.halfExtents;
      g.p0 = g.center - half;
      g.p1 = g.center + half;
      g.aabbMin = glm::min(g.p0, g.p1) - Vec3(g.radius);
      g.aabbMax = glm::max(g.p0, g.p1) + Vec3(g.radius);
      break;
    }
    case Collider::Kind::Mesh: {
      btVector3 lo, hi;
      s.shape->getAabb(ToBt(g.center, g.rotation), lo, hi);
      g.aabbMin = ToVec(lo);
      g.aabbMax = ToVec(hi);
      if (s.hollow) g.aabbMin = g.aabbMax = g.center;
      break;
    }
  }
}

void PhysicsWorld::PlaceColliderObject(ColliderSlot& s) {
  if (!s.object) return;
  s.object->setWorldTransform(ToBt(s.geo.center, s.geo.rotation));
  // The automatic box refresh skips sleeping objects, so without this call the broadphase would go
  // on finding a moved static collider at its old place.
  world_->updateSingleAabb(s.object.get());
}

void PhysicsWorld::SyncColliders(bool checkAuthored) {
  // Bodies whose colliders moved relative to them are gathered here and rebuilt once after the
  // loop, however many of their colliders moved.
  std::vector<BodySlot*> reshaped;
  if (!checkAuthored && !shapesDirty_) {
    // Queries call this often: a tight scan of the transforms finds the few that moved.
    for (size_t i = 0; i < watch_.size(); ++i)
      if (watch_[i].tf->worldVersion() != watch_[i].version) SyncCollider(*colliders_[i], false, reshaped);
  } else {
    for (size_t i = 0; i < colliders_.size(); ++i) SyncCollider(*colliders_[i], checkAuthored, reshaped);
    shapesDirty_ = false;
  }
  for (BodySlot* b : reshaped) RebuildBodyShape(*b);
}

void PhysicsWorld::SyncCollider(ColliderSlot& s, bool checkAuthored, std::vector<BodySlot*>& reshaped) {
  bool moved = s.tf->worldVersion() != s.version;
  // Queries trust the dirty flag, while the step compares the authored fields as well.
  bool rebuild = checkAuthored ? ColliderNeedsRebuild(s) : s.shapeDirty;
  if (checkAuthored) {
    int layer = s.collider->gameObject().layer();
    if (layer != s.layer) {
      s.layer = layer;
      if (s.object) RefreshPairs(s.object.get());
    }
  }
  if (!moved && !rebuild) return;
  // A scale change shows up as a new transform version, so it is found here even when the authored
  // fields are not compared.
  if (moved && glm::abs(s.tf->lossyScale()) != s.builtScale) rebuild = true;
  if (rebuild && s.collider->isTrigger != s.isTrigger) {
    // Moves between the body's shape and an object of its own.
    BodySlot* body = s.body;
    // Detaching clears `s.body`, so the body is saved first. Nothing uses the old shape after
    // that, which is why the returned one can be dropped at once.
    DetachCollider(s);
    BuildColliderShape(s);
    UpdateColliderGeometry(s);
    AttachCollider(s, body);
    return;
  }
  // Lives until the method returns, so the old shape is freed after the object or body has
  // switched to the new one.
  RetiredShape old;
  if (rebuild) old = BuildColliderShape(s);
  UpdateColliderGeometry(s);
  if (s.object) {
    if (rebuild) {
      s.object->setCollisionShape(s.shape.get());
      // Cached pairs hold collision algorithms chosen for the old shape, so they are discarded.
      RefreshPairs(s.object.get());
    }
    PlaceColliderObject(s);
  } else if (s.body) {
    // A collider carried along by its body keeps its local pose and costs no rebuild: if both move
    // 5 along x, a local x of 2 stays 2.
    btTransform local = PoseOf(*s.body->tf).inverse() * ToBt(s.geo.center, s.geo.rotation);
    if (rebuild || !Near(local, s.localPose)) {
      s.localPose = local;
      if (rebuild) {
        RebuildBodyShape(*s.body);  // now, while the old shape is still alive
      } else if (std::find(reshaped.begin(), reshaped.end(), s.body) == reshaped.end()) {
        reshaped.push_back(s.body);
      }
    }
  }
}

// ---- bodies -----------------------------------------------------------------------------

void PhysicsWorld::AddBody(RigidBody& rb) {
  if (rb.slot_) return;
  auto owned = std::make_unique<BodySlot>();
  BodySlot& b = *owned;
  b.rb = &rb;
  b.tf = &rb.transform();
  b.index = bodies_.size();
  b.isStatic = false;
  // The body and the colliders attached to it share this key, by which the pair filter keeps a
  // body from meeting its own triggers.
  b.bodyKey = &b;
  b.layer = rb.gameObject().layer();
  bodies_.push_back(std::move(owned));
  rb.slot_ = &b;
  rb.world_ = this;

  // Bullet takes zero mass to mean static, hence the small floor. The empty shape is a placeholder
  // until RebuildBodyShape runs.
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass, 1e-7f), nullptr, &emptyShape_);
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserPointer(static_cast<ProxyInfo*>(&b));
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b.body->forceActivationState(DISABLE_DEACTIVATION);
  btTransform pose = PoseOf(*b.tf);
  b.body->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the gap between these two poses, so they start
  // out equal.
  b.body->setInterpolationWorldTransform(pose);
  b.version = b.tf->worldVersion();
  b.builtKinematic = rb.isKinematic;
  b.dynamic = !rb.isKinematic;
  if (rb.isKinematic) b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);

  // Colliders already in the world on this object or below now belong to this body.
  for (auto& s : colliders_) {
    // FindBodyFor can find the new body because `rb.slot_` is already set. Colliders nearer to
    // another body stay with that one.
    if (s->body == &b || FindBodyFor(*s->collider) != &b) continue;
    DetachCollider(*s);
    UpdateColliderGeometry(*s);
    AttachCollider(*s, &b);
  }
  SyncBodySettings(b, engine_.fixedDeltaTime());
  RebuildBodyShape(b);
  b.body->setLinearVelocity(ToBt(rb.velocity_));
  b.body->setAngularVelocity(ToBt(rb.angularVelocity_));
  // Added last, because the pair filter reads the layer, kind and hollow state that the steps
  // above have settled.
  AddBodyToWorld(b);
}

void PhysicsWorld::RemoveBody(RigidBody& rb) {
  BodySlot* b = rb.slot_;
  if (!b) return;
  // Velocities are kept on the component so that AddBody can restore them when the body comes
  // back.
  rb.velocity_ = ToVec(b->body->getLinearVelocity());
  rb.angularVelocity_ = ToVec(b->body->getAngularVelocity());
  RemoveBodyFromWorld(*b);
  // Cleared before the colliders look for a new owner; otherwise the search would return the body
  // being removed.
  rb.slot_ = nullptr;
  rb.world_ = nullptr;
  // Its colliders fall back to an outer body, or become static.
  std::vector<ColliderSlot*> riders = b->solids;
  riders.insert(riders.end(), b->triggers.begin(), b->triggers.end());
  for (ColliderSlot* s : riders) {
    ForgetPairs(s->collider->InstanceId());
    DetachCollider(*s);
    AttachCollider(*s, FindBodyFor(*s->collider));
  }
  size_t i = b->index;
  if (i + 1 != bodies_.size()) {
    std::swap(bodies_[i], bodies_.back());
    bodies_[i]->index = i;
  }
  bodies_.pop_back();
}

void PhysicsWorld::AddBodyToWorld(BodySlot& b) {
  if (b.inWorld) return;
  world_->addRigidBody(b.body.get());
  b.inWorld = true;
}

void PhysicsWorld::RemoveBodyFromWorld(BodySlot& b) {
  if (!b.inWorld) return;
  world_->removeRigidBody(b.body.get());
  b.inWorld = false;
}

void PhysicsWorld::RebuildBodyShape(BodySlot& b) {
  // Keeps the previous compound alive until the body has been given its new shape.
  std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
  btCollisionShape* shape = &emptyShape_;
  b.hollow = b.solids.empty();
  // A lone collider that coincides with the body is used directly, which saves the compound layer.
  // Any offset or turn needs a compound, as that is where local poses are stored.
  if (b.solids.size() == 1 && Near(b.solids[0]->localPose, btTransform::getIdentity())) {
    shape = b.solids[0]->shape.get();
  } else if (!b.solids.empty()) {
    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.solids.size()));
    for (ColliderSlot* s : b.solids) b.compound->addChildShape(s->localPose, s->shape.get());
    shape = b.compound.get();
  }
  b.body->setCollisionShape(shape);
  float mass = std::max(b.rb->mass, 1e-7f);
  b.builtMass = b.rb->mass;
  if (b.dynamic) {
    btVector3 inertia(mass / 6, mass / 6, mass / 6);  // a unit cube when there is no shape
    if (!b.hollow) shape->calculateLocalInertia(mass, inertia);
    b.body->setMassProps(mass, inertia);
  } else {
    b.body->setMassProps(0, btVector3(0, 0, 0));
    // Zero mass marks a body static, which would keep the world from sweeping it.
    b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  }
  // ApplyPending reads the world inertia before Bullet's own step, so it has to match the new mass
  // properties already.
  b.body->updateInertiaTensor();
  b.body->setGravity(b.rb->useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
  if (b.inWorld) RefreshPairs(b.body.get());
}

void PhysicsWorld::SyncBodySettings(BodySlot& b, float dt) {
  RigidBody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (rb.isKinematic != b.builtKinematic || rb.mass != b.builtMass) {
    bool wasIn = b.inWorld;
    // Bullet sorts a body by its kind when it is added, so the change is made outside the world.
    // RebuildBodyShape then finds the body absent and leaves the pairs alone.
    RemoveBodyFromWorld(b);
    bool kindChanged = rb.isKinematic != b.builtKinematic;
    b.builtKinematic = rb.isKinematic;
    b.dynamic = !rb.isKinematic;
    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    if (rb.isKinematic) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
    if (kindChanged)
      for (ColliderSlot* s : b.solids)
        if (s->collider->kind() == Collider::Kind::Mesh) s->shapeDirty = true;
    RebuildBodyShape(b);
    if (wasIn) AddBodyToWorld(b);
  }
  if (rb.constraints != b.builtConstraints) {
    int c = rb.constraints;
    // A factor of 0 freezes an axis and 1 leaves it free: kFreezePositionY alone gives (1, 0, 1).
    btVector3 lin(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1);
    btVector3 ang(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1);
    body.setLinearFactor(lin);
    body.setAngularFactor(ang);
    // The factors act on forces and impulses, so speed the body already has along a newly frozen
    // axis must be removed separately.
    body.setLinearVelocity(body.getLinearVelocity() * lin);
    body.setAngularVelocity(body.getAngularVelocity() * ang);
    b.builtConstraints = c;
  }
  body.setGravity(rb.useGravity ? ToBt(gravity_) : btVector3(0, 0, 0));
  // Set on each call because the converted damping depends on `dt` as well as on the drag.
  body.setDamping(BulletDamping(rb.drag, dt), BulletDamping(rb.angularDrag, dt));
  int layer = rb.gameObject().layer();
  if (layer != b.layer) {
    b.layer = layer;
    if (b.inWorld) RefreshPairs(b.body.get());
  }
}

void PhysicsWorld::SyncBodies() {
  for (auto& owned : bodies_) {
    BodySlot& b = *owned;
    if (b.tf->worldVersion() == b.version) continue;
    // Moved by code: a teleport that keeps the velocity.
    btTransform pose = PoseOf(*b.tf);
    b.body->setWorldTransform(pose);
    // Setting both poses makes this a jump: a kinematic body gains no sweep velocity from the
    // distance covered.
    b.body->setInterpolationWorldTransform(pose);
    if (b.inWorld) world_->updateSingleAabb(b.body.get());
    b.version = b.tf->worldVersion();
  }
}

void PhysicsWorld::Teleport(RigidBody& rb, const Vec3& p, const Quat& q) {
  rb.transform().SetPositionAndRotation(p, q);
  if (BodySlot* b = rb.slot_) {
    btTransform pose = ToBt(p, q);
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    if (b->inWorld) world_->updateSingleAabb(b->body.get());
    // Taken after the transform was written, so SyncBodies does not mistake this move for another
    // one.
    b->version = b->tf->worldVersion();
  }
}

void PhysicsWorld::SyncTransforms() {
  SyncBodies();
  // Without the authored check, a field assigned directly waits for the next step, unless
  // ColliderChanged has flagged it.
  SyncColliders(false);
}

void PhysicsWorld::ApplyPending(BodySlot& b, float dt) {
  RigidBody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (rb.hasMovePosition_ || rb.hasMoveRotation_) {
    // Starts from the current pose, so a move without a turn keeps the rotation, and the other way
    // round.
    btTransform pose = body.getWorldTransform();
    if (rb.hasMovePosition_) pose.setOrigin(ToBt(rb.movePosition_));
    if (rb.hasMoveRotation_) pose.setRotation(ToBt(rb.moveRotation_));
    body.setWorldTransform(pose);
    // A kinematic body keeps its previous pose as the start of the sweep, so the step
    // gives it the velocity that carries it there; a dynamic body is placed there.
    if (!b.builtKinematic) body.setInterpolationWorldTransform(pose);
    if (b.inWorld) world_->updateSingleAabb(&body);
  }
  if (b.dynamic) {
    float mass = std::max(rb.mass, 1e-7f);
    // Acceleration is multiplied by mass because Bullet divides it out again: mass 2, force 4 and
    // acceleration 3 give 10, and 10 / 2 = 5.
    body.applyCentralForce(ToBt(rb.force_ + rb.acceleration_ * mass));
    body.applyTorque(ToBt(rb.torque_));
    btVector3 lin = body.getLinearFactor();
    btVector3 ang = body.getAngularFactor();
    // Impulses change velocity at once: impulse 6 on mass 2 plus a velocity change of 1 adds 4.
    // The factor removes frozen axes, which setting the velocity directly would bypass.
    btVector3 dv = ToBt(rb.impulse_ / mass + rb.velocityChange_) * lin;
    btVector3 angularImpulse = body.getInvInertiaTensorWorld() * ToBt(rb.angularImpulse_);
    // Angular acceleration is turned into a velocity change here, hence the `dt`; torque was
    // passed to Bullet as a force-like quantity above.
    btVector3 dw = (angularImpulse + ToBt(rb.angularVelocityChange_ + rb.angularAcceleration_ * dt)) * ang;
    if (!dv.fuzzyZero()) body.setLinearVelocity(body.getLinearVelocity() + dv);
    if (!dw.fuzzyZero()) body.setAngularVelocity(body.getAngularVelocity() + dw);
  }
  // Cleared for kinematic bodies too, so forces gathered while kinematic do not burst out when the
  // body turns dynamic. The move flags stay set because WriteBack still needs them.
  rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = Vec3(0);
  rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = Vec3(0);
}

void PhysicsWorld::WriteBack() {
  for (auto& owned : bodies_) {
    BodySlot& b = *owned;
    RigidBody& rb = *b.rb;
    bool moved = rb.hasMovePosition_ || rb.hasMoveRotation_;
    bool turned = rb.hasMoveRotation_;
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    // A kinematic body that was not asked to move already follows its transform, so there is
    // nothing to write back.
    if (!b.inWorld || (!b.dynamic && !moved)) continue;
    const btTransform& t = b.body->getWorldTransform();
    // Rotation goes through Bullet's matrix form; only write it when the body turned, so
    // that rotations set by code come back exactly.
    if (turned || !b.body->getAngularVelocity().fuzzyZero())
      b.tf->SetPositionAndRotation(ToVec(t.getOrigin()), ToQuat(t.getRotation()));
    else
      b.tf->SetPosition(ToVec(t.getOrigin()));
    // Records the world's own write, so the next SyncBodies does not take it for a teleport.
    b.version = b.tf->worldVersion();
    // Re-read the pose the transform now holds, so body and transform agree exactly.
    btTransform pose = PoseOf(*b.tf);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    world_->updateSingleAabb(b.body.get());
  }
}

void PhysicsWorld::PhysicsStep(float dt) {
  if (dt <= 0) return;
  SyncBodies();
  SyncColliders(true);
  for (auto& owned : bodies_) {
    BodySlot& b = *owned;
    SyncBodySettings(b, dt);
    ApplyPending(b, dt);
    // Captured after pending forces and before Bullet resolves collisions, which would change the
    // velocity.
    b.stepVelocity = ToVec(b.body->getLinearVelocity());
  }
  // One internal step per engine step: contacts are read from exactly this step.
  world_->stepSimulation(dt, 0);
  world_->clearForces();
  WriteBack();
  // Colliders follow the poses just written, so their geometry is current before contacts are
  // collected and delivered.
  SyncColliders(false);
  CollectContacts();
  DeliverContacts();
}

}  // namespace zen
