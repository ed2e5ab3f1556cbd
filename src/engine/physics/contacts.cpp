// Contact tracking: after each step the world's manifolds give the collider pairs in
// touch; a pair not in touch after the previous step starts a contact, which is reported
// once to the behaviours on both sides (trigger or collision), after the step.
#include <exception>

#include "engine/core/log.h"
#include "engine/core/safe_call.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/convert.h"
#include "engine/physics/world.h"

namespace zen {

ColliderSlot* PhysicsWorld::ColliderAt(const btCollisionObject* o, int childIndex) const {
  auto* info = static_cast<ProxyInfo*>(o->getUserPointer());
  if (!info) return nullptr;
  if (info->owner == ProxyInfo::Owner::Collider) return static_cast<ColliderSlot*>(info);
  auto* b = static_cast<BodySlot*>(info);
  if (b->solids.empty()) return nullptr;
  if (b->compound && childIndex >= 0 && static_cast<size_t>(childIndex) < b->solids.size())
    return b->solids[static_cast<size_t>(childIndex)];
  return b->solids.front();
}

void PhysicsWorld::ForgetPairs(uint64_t colliderId) {
  std::erase_if(pairs_, [&](const PairKey& k) { return k.a == colliderId || k.b == colliderId; });
}

void PhysicsWorld::CollectContacts() {
  nextPairs_.clear();
  events_.clear();
  const int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    ColliderSlot* sa = ColliderAt(m->getBody0(), first.m_index0);
    ColliderSlot* sb = ColliderAt(m->getBody1(), first.m_index1);
    if (!sa || !sb || sa == sb) continue;
    uint64_t ia = sa->collider->InstanceId(), ib = sb->collider->InstanceId();
    PairKey key = ia < ib ? PairKey{ia, ib} : PairKey{ib, ia};
    bool known = pairs_.contains(key);
    bool touching = false;
    for (int p = 0; p < points && !touching; ++p) touching = m->getContactPoint(p).getDistance() < 0;
    // A pair starts touching only with a point inside; it then stays while Bullet keeps
    // any point, so resting contacts that hover around zero do not start again.
    if (!known && !touching) continue;
    if (!nextPairs_.insert(key).second || known) continue;
    if (GetIgnoreLayerCollision(sa->collider->gameObject().layer(), sb->collider->gameObject().layer())) continue;
    ContactEvent e;
    e.a = Ref<Collider>(sa->collider);
    e.b = Ref<Collider>(sb->collider);
    e.trigger = sa->isTrigger || sb->isTrigger;
    if (sa->body) e.velocityA = sa->body->stepVelocity;
    if (sb->body) e.velocityB = sb->body->stepVelocity;
    for (int p = 0; p < points; ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      if (pt.getDistance() >= 0 && touching) continue;
      ContactPoint cp;
      cp.point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5);
      cp.normal = ToVec(pt.m_normalWorldOnB);
      cp.separation = static_cast<float>(pt.getDistance());
      e.pointsOnA.push_back(cp);
    }
    events_.push_back(std::move(e));
  }
  std::swap(pairs_, nextPairs_);
}

namespace {

// The behaviours that hear about a collider's contacts: those on its object and, when it
// rides on a rigid body of another object, those on the body's object.
std::vector<Ref<Behaviour>> Receivers(Collider& c) {
  std::vector<Ref<Behaviour>> out;
  AppendBehaviours(c.gameObject(), out);
  if (RigidBody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != &c.gameObject())
    AppendBehaviours(rb->gameObject(), out);
  return out;
}

Collision MakeCollision(Collider& self, Collider& other, const Vec3& selfVelocity, const Vec3& otherVelocity,
                        const std::vector<ContactPoint>& points, bool flip) {
  Collision c;
  c.collider = &other;
  c.rigidbody = other.attachedRigidbody();
  c.gameObject = &other.gameObject();
  c.transform = &other.transform();
  c.relativeVelocity = selfVelocity - otherVelocity;
  for (ContactPoint p : points) {
    if (flip) p.normal = -p.normal;
    p.thisCollider = &self;
    p.otherCollider = &other;
    c.contacts.push_back(p);
  }
  return c;
}

}  // namespace

void PhysicsWorld::DeliverContacts() {
  std::vector<ContactEvent> events = std::move(events_);
  events_.clear();
  for (const ContactEvent& e : events) {
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& selfRef = side == 0 ? e.a : e.b;
      const Ref<Collider>& otherRef = side == 0 ? e.b : e.a;
      Collider* self = selfRef.get();
      Collider* other = otherRef.get();
      if (!self || !other) break;  // destroyed by an earlier callback: nothing more to say
      std::vector<Ref<Behaviour>> receivers = Receivers(*self);
      Collision collision;
      if (!e.trigger)
        collision = MakeCollision(*self, *other, side == 0 ? e.velocityA : e.velocityB,
                                  side == 0 ? e.velocityB : e.velocityA, e.pointsOnA, side == 1);
      auto bothAlive = [&] { return selfRef && otherRef; };
      if (e.trigger)
        CallBehaviours("physics", receivers, "OnTriggerEnter", bothAlive,
                       [&](Behaviour& b) { b.OnTriggerEnter(*otherRef.get()); });
      else
        CallBehaviours("physics", receivers, "OnCollisionEnter", bothAlive,
                       [&](Behaviour& b) { b.OnCollisionEnter(collision); });
    }
  }
}

}  // namespace zen
