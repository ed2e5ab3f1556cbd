// Queries over the world's colliders: the broadphase finds candidates, then each collider
// is tested exactly (primitives analytically, meshes through Bullet's narrowphase).
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/convert.h"
#include "engine/physics/geometry.h"
#include "engine/physics/world.h"

namespace zen {

namespace {

// Answers spatial questions about the physics world in two stages: Bullet's broadphase gathers
// objects whose boxes might be involved, then the colliders behind them are filtered by layer and
// trigger rule and tested by shape. A Bullet object may stand for one collider or for a body with
// several, so candidates are expanded before filtering. The query methods first bring moved
// transforms into the world, because both the boxes and the cached geometry would otherwise be
// stale. Candidates go into per-thread buffers that are cleared at the start of a query and keep
// their capacity between calls.
struct Candidates final : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>& out;
  explicit Candidates(std::vector<const btCollisionObject*>& o) : out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

struct RayCandidates final : btBroadphaseRayCallback {
  std::vector<const btCollisionObject*>& out;
  RayCandidates(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>& o) : out(o) {
    // The direction is normalized so that the limit below is a distance in world units. The caller
    // must pass two different points, since a zero length cannot be normalized.
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // An axis the ray does not move along gets a huge inverse instead of a division by zero; the
      // signs tell the box test which face is met first.
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    out.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

struct AnyContact final : btCollisionWorld::ContactResultCallback {
  bool found = false;
  btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Bullet can report points that are still a small positive distance apart, so touching or
    // penetrating is what counts as found.
    if (p.getDistance() <= 0) found = true;
    return 0;
  }
};

// The colliders a Bullet object stands for.
template <class F>
void ForEachCollider(const btCollisionObject* o, F&& f) {
  // The pointer was stored as a ProxyInfo, so it must be cast back to that type before going down
  // to the slot. A body yields its solids alone: its triggers have Bullet objects of their own and
  // arrive as separate candidates.
  auto* info = static_cast<ProxyInfo*>(o->getUserPointer());
  if (!info) return;
  if (info->owner == ProxyInfo::Owner::Collider) {
    f(*static_cast<ColliderSlot*>(info));
  } else {
    for (ColliderSlot* s : static_cast<BodySlot*>(info)->solids) f(*s);
  }
}

bool Admits(const ColliderSlot& s, int mask, bool triggers) {
  if (s.hollow || (s.isTrigger && !triggers)) return false;
  // The layer is read from the object rather than from the slot's cached copy, so a layer changed
  // since the last step already counts.
  return LayerInMask(s.collider->gameObject().layer(), mask);
}

bool Overlaps(btCollisionWorld& world, const ColliderSlot& s, const Vec3& c, float r) {
  const ColliderGeometry& g = s.geo;
  // Comparisons are strict, so a sphere that just touches the bounds goes on to the exact test:
  // centre x 3 with radius 1 against a maximum x of 2 is kept.
  if (c.x + r < g.aabbMin.x || c.y + r < g.aabbMin.y || c.z + r < g.aabbMin.z || c.x - r > g.aabbMax.x ||
      c.y - r > g.aabbMax.y || c.z - r > g.aabbMax.z)
    return false;
  switch (s.collider->kind()) {
    case Collider::Kind::Sphere: return geometry::SphereSphere(c, r, g.center, g.radius);
    case Collider::Kind::Box: return geometry::SphereBox(c, r, g.center, g.rotation, g.halfExtents);
    case Collider::Kind::Capsule: return geometry::SphereCapsule(c, r, g.p0, g.p1, g.radius);
    case Collider::Kind::Mesh: {
      btSphereShape probeShape(std::max(r, 1e-5f));
      // Temporary objects carry the shapes because a solid that belongs to a body has no collision
      // object of its own.
      btCollisionObject probe, mesh;
      probe.setCollisionShape(&probeShape);
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(c)));
      mesh.setCollisionShape(s.shape.get());
      mesh.setWorldTransform(ToBt(g.center, g.rotation));
      AnyContact hit;
      world.contactPairTest(&probe, &mesh, hit);
      return hit.found;
    }
  }
  return false;
}

// `d` must have unit length, as `t` is returned as a distance. `t` and `n` are meaningful only
// when the result is true.
bool RayHits(const ColliderSlot& s, const Vec3& o, const Vec3& d, float maxT, float& t, Vec3& n) {
  const ColliderGeometry& g = s.geo;
  switch (s.collider->kind()) {
    case Collider::Kind::Sphere: return geometry::RaySphere(o, d, maxT, g.center, g.radius, t, n);
    case Collider::Kind::Box: return geometry::RayBox(o, d, maxT, g.center, g.rotation, g.halfExtents, t, n);
    case Collider::Kind::Capsule: return geometry::RayCapsule(o, d, maxT, g.p0, g.p1, g.radius, t, n);
    case Collider::Kind::Mesh: {
      btVector3 from = ToBt(o), to = ToBt(o + d * maxT);
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      btCollisionObject mesh;
      mesh.setCollisionShape(s.shape.get());
      btTransform pose = ToBt(g.center, g.rotation);
      mesh.setWorldTransform(pose);
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                      btTransform(btQuaternion::getIdentity(), to), &mesh, s.shape.get(), pose, cb);
      if (!cb.hasHit()) return false;
      // Bullet gives the hit as a fraction of the segment: 0.25 with a `maxT` of 40 is a distance
      // of 10.
      t = static_cast<float>(cb.m_closestHitFraction) * maxT;
      n = Normalized(ToVec(cb.m_hitNormalWorld));
      return true;
    }
  }
  return false;
}

}  // namespace

bool PhysicsWorld::Triggers(QueryTriggerInteraction q) const {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

size_t PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, int mask,
                                   QueryTriggerInteraction q) {
  out.clear();
  // Written as a negation so that a NaN radius is refused as well. The output is already empty by
  // then.
  if (!(radius >= 0)) {
    LogError("physics", "OverlapSphere: radius {} must not be negative", radius);
    return 0;
  }
  SyncTransforms();
  const bool triggers = Triggers(q);
  thread_local std::vector<const btCollisionObject*> candidates;
  candidates.clear();
  Candidates cb(candidates);
  broadphase_->aabbTest(ToBt(center - Vec3(radius)), ToBt(center + Vec3(radius)), cb);
  for (const btCollisionObject* o : candidates)
    ForEachCollider(o, [&](ColliderSlot& s) {
      if (Admits(s, mask, triggers) && Overlaps(*world_, s, center, radius)) out.push_back(s.collider);
    });
  return out.size();
}

// Stops at broadphase boxes and the filter, without a shape test. A body has one box around all
// its solids, so true may come from a gap between them.
bool PhysicsWorld::MayHitBox(const Vec3& min, const Vec3& max, int mask, QueryTriggerInteraction q) {
  SyncTransforms();
  const bool triggers = Triggers(q);
  thread_local std::vector<const btCollisionObject*> candidates;
  candidates.clear();
  Candidates cb(candidates);
  broadphase_->aabbTest(ToBt(min), ToBt(max), cb);
  bool any = false;
  for (const btCollisionObject* o : candidates)
    ForEachCollider(o, [&](ColliderSlot& s) { any = any || Admits(s, mask, triggers); });
  return any;
}

void PhysicsWorld::Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int mask, QueryTriggerInteraction q,
                           bool all, std::vector<RaycastHit>& out) {
  out.clear();
  Vec3 d = Normalized(dir);
  if (d == Vec3(0) || !(maxDistance > 0)) return;
  SyncTransforms();
  // Rays without a length still need an end for the broadphase; the game's worlds are small.
  constexpr float kLongest = 1.0e5f;
  // An infinite `maxDistance` becomes 100000 units here, so the end point stays finite.
  float length = std::min(maxDistance, kLongest);
  const bool triggers = Triggers(q);
  thread_local std::vector<const btCollisionObject*> candidates;
  candidates.clear();
  RayCandidates cb(ToBt(origin), ToBt(origin + d * length), candidates);
  broadphase_->rayTest(ToBt(origin), ToBt(origin + d * length), cb);
  float nearest = length;
  for (const btCollisionObject* o : candidates)
    ForEachCollider(o, [&](ColliderSlot& s) {
      if (!Admits(s, mask, triggers)) return;
      float t;
      Vec3 n;
      // When one hit is wanted, the search shrinks as it goes: after a hit at 40 on a ray of 100,
      // later colliders are tested up to 40.
      if (!RayHits(s, origin, d, all ? length : nearest, t, n)) return;
      RaycastHit hit{origin + d * t, n, t, s.collider};
      if (all) {
        out.push_back(hit);
      } else if (out.empty() || t < nearest) {
        nearest = t;
        out.assign(1, hit);
      }
    });
  std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

Bounds PhysicsWorld::BoundsOf(const Collider& c) {
  ColliderSlot* s = c.slot_;
  // A collider outside the world has no cached geometry, so it reports a box of zero size at its
  // transform.
  if (!s) return {c.transform().position(), Vec3(0)};
  SyncTransforms();
  return Bounds::FromMinMax(s->geo.aabbMin, s->geo.aabbMax);
}

Vec3 PhysicsWorld::ClosestPointOn(const Collider& c, const Vec3& p) {
  ColliderSlot* s = c.slot_;
  if (!s) return c.transform().position();
  SyncTransforms();
  const ColliderGeometry& g = s->geo;
  switch (c.kind()) {
    case Collider::Kind::Sphere: {
      Vec3 d = p - g.center;
      float len = glm::length(d);
      // The inside case also covers a zero `len`, because the built radius is at least 1e-5; the
      // division therefore has a positive divisor.
      return len <= g.radius ? p : g.center + d * (g.radius / len);
    }
    case Collider::Kind::Box: return geometry::ClosestOnBox(p, g.center, g.rotation, g.halfExtents);
    case Collider::Kind::Capsule: {
      Vec3 axis = geometry::ClosestOnSegment(p, g.p0, g.p1);
      Vec3 d = p - axis;
      float len = glm::length(d);
      return len <= g.radius ? p : axis + d * (g.radius / len);
    }
    case Collider::Kind::Mesh: return glm::clamp(p, g.aabbMin, g.aabbMax);  // its bounds stand in
  }
  return p;
}

}  // namespace zen
