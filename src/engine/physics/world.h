// The physics world of one engine: a Bullet dynamics world, the slots that tie colliders
// and rigid bodies to Bullet objects, transform syncing both ways, contact tracking and
// the queries behind Physics. Included by the physics layer's own files and by tests.
#pragma once
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/types.h"

namespace zen {

// What a Bullet object's user pointer leads to; read by the pair filter.
struct ProxyInfo {
  enum class Owner { Body, Collider } owner;
  int layer = 0;
  bool isStatic = true;  // no rigid body: never paired with another static
  bool isTrigger = false;
  bool dynamic = false;           // a non-kinematic rigid body's solid shape
  bool hollow = false;            // a body without solid colliders: pairs with nothing
  const void* bodyKey = nullptr;  // the rigid body this belongs to
  explicit ProxyInfo(Owner o) : owner(o) {}
};

struct BodySlot;

// Where a collider sits in world space, cached for queries.
struct ColliderGeometry {
  Vec3 center{0};
  Quat rotation = Identity();
  float radius = 0;     // sphere, capsule
  Vec3 halfExtents{0};  // box
  Vec3 p0{0}, p1{0};    // capsule segment ends
  Vec3 aabbMin{0}, aabbMax{0};
};

struct ColliderSlot : ProxyInfo {
  ColliderSlot() : ProxyInfo(Owner::Collider) {}
  Collider* collider = nullptr;
  Transform* tf = nullptr;
  BodySlot* body = nullptr;  // attached body, or null
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleMesh> mesh;
  std::unique_ptr<btCollisionObject> object;           // own Bullet object (static colliders, triggers)
  btTransform localPose = btTransform::getIdentity();  // relative to the body's pose
  uint64_t version = 0;
  ColliderGeometry geo;
  // What the shape was built from, besides the settings (which report their own changes).
  Vec3 builtScale{1};
  bool builtConvex = false;
  uint64_t builtMesh = 0;
  bool shapeDirty = false;  // a setting changed since the shape was built
  size_t index = 0;         // in PhysicsWorld::colliders_
};

struct BodySlot : ProxyInfo {
  BodySlot() : ProxyInfo(Owner::Body) {}
  RigidBody* rb = nullptr;
  Transform* tf = nullptr;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<ColliderSlot*> solids;    // colliders forming the body's shape, child order
  std::vector<ColliderSlot*> triggers;  // trigger colliders riding on the body
  uint64_t version = 0;
  bool settingsDirty = false;  // a setting changed since the world applied them
  bool inWorld = false;
  bool builtKinematic = false;
  float builtMass = -1;
  int builtConstraints = -1;
  Vec3 stepVelocity{0};  // velocity going into the last step (for contact reports)
  size_t index = 0;      // in PhysicsWorld::bodies_
};

class PhysicsWorld final : public Subsystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  // The world of `engine`, or null when it runs without physics.
  static PhysicsWorld* Of(Engine* engine);
  static PhysicsWorld* Current();

  void PhysicsStep(float stepSeconds) override;
  void BeforeSceneUnload() override {}

  // --- membership (called by the components) ---
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(RigidBody& rb);
  void RemoveBody(RigidBody& rb);
  // A setting of the component changed: applied before the next query or step.
  void ColliderChanged(Collider& c);
  void BodyChanged(RigidBody& rb);

  // --- settings ---
  Vec3 gravity() const { return gravity_; }
  void SetGravity(const Vec3& g);
  bool queriesHitTriggers = true;
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool GetIgnoreLayerCollision(int a, int b) const;

  // --- queries ---
  void SyncTransforms();
  size_t OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, int mask,
                       QueryTriggerInteraction q);
  bool MayHitBox(const Vec3& min, const Vec3& max, int mask, QueryTriggerInteraction q);
  // Hits sorted nearest first when `all`; otherwise at most the nearest one.
  void Raycast(const Vec3& origin, const Vec3& dir, float maxDistance, int mask, QueryTriggerInteraction q, bool all,
               std::vector<RaycastHit>& out);

  // --- for components ---
  Bounds BoundsOf(const Collider& c);
  Vec3 ClosestPointOn(const Collider& c, const Vec3& p);
  void Teleport(RigidBody& rb, const Vec3& p, const Quat& q);

  size_t colliderCount() const { return colliders_.size(); }
  size_t bodyCount() const { return bodies_.size(); }
  size_t contactPairCount() const { return pairs_.size(); }
  // Colliders rebuilt and bodies set up again because a setting changed, since the start.
  uint64_t settingsSyncs() const { return settingsSyncs_; }
  btDiscreteDynamicsWorld& bullet() { return *world_; }

 private:
  struct PairKey {
    uint64_t a, b;
    bool operator==(const PairKey&) const = default;
  };
  struct PairHash {
    size_t operator()(const PairKey& k) const { return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
  };
  struct ContactEvent {
    Ref<Collider> a, b;
    bool trigger;
    Vec3 velocityA{0}, velocityB{0};
    std::vector<ContactPoint> pointsOnA;  // normal from B toward A
  };
  class PairFilter;

  bool Triggers(QueryTriggerInteraction q) const;
  BodySlot* FindBodyFor(const Collider& c) const;
  void AttachCollider(ColliderSlot& s, BodySlot* body);
  void DetachCollider(ColliderSlot& s);
  // Builds the shape from the authored values; returns the old one, which the caller keeps
  // alive until Bullet no longer refers to it.
  struct RetiredShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
  };
  RetiredShape BuildColliderShape(ColliderSlot& s);
  void UpdateColliderGeometry(ColliderSlot& s);
  void PlaceColliderObject(ColliderSlot& s);
  bool NeedsConvex(const ColliderSlot& s) const;
  void RebuildBodyShape(BodySlot& b);
  void SyncBodySettings(BodySlot& b, float dt);
  void AddBodyToWorld(BodySlot& b);
  void RemoveBodyFromWorld(BodySlot& b);
  void RefreshPairs(btCollisionObject* o);
  void SyncColliders();
  void SyncCollider(ColliderSlot& s, std::vector<BodySlot*>& reshaped);
  void SyncLayers();
  void SyncBodies();
  void SyncChangedBodySettings(float dt);
  void ApplyPending(BodySlot& b, float dt);
  void WriteBack();
  void CollectContacts();
  void DeliverContacts();
  void ForgetPairs(uint64_t colliderId);
  ColliderSlot* ColliderAt(const btCollisionObject* o, int childIndex) const;
  static btTransform PoseOf(const Transform& tf);

  Engine& engine_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<PairFilter> filter_;
  btEmptyShape emptyShape_;

  std::vector<std::unique_ptr<ColliderSlot>> colliders_;
  // Parallel to colliders_: each one's transform and the version the world last saw.
  struct Watch {
    const Transform* tf;
    uint64_t version;
  };
  std::vector<Watch> watch_;
  std::vector<ColliderSlot*> dirtyColliders_;  // settings changed since the last sync
  std::vector<std::unique_ptr<BodySlot>> bodies_;
  std::vector<BodySlot*> dirtyBodies_;  // settings changed since the last step
  float dampingStep_ = 0;               // the step length the bodies' damping was set for
  uint64_t layerChangesSeen_ = 0;
  uint64_t transformsSynced_ = 0;  // Transform::LatestWorldVersion() when last all in step
  uint64_t settingsSyncs_ = 0;
  Vec3 gravity_{0, -9.81f, 0};
  std::array<uint32_t, kLayerCount> collides_{};  // bit b of collides_[a]: layers a and b meet

  std::unordered_set<PairKey, PairHash> pairs_;  // collider pairs in contact after the last step
  std::unordered_set<PairKey, PairHash> nextPairs_;
  std::vector<ContactEvent> events_;
};

}  // namespace zen
