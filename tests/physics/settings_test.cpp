// Settings of live colliders and bodies reach Bullet at the next step, however they are
// written (setter, by name, content, clone), and a step with nothing changed syncs nothing.
#include <any>
#include <functional>

#include "engine/core/reflection.h"
#include "engine/core/template.h"
#include "engine/physics/world.h"
#include "physics/world_fixture.h"

namespace zen::testing {
namespace {

// Changes one property of a live collider or rigid body, runs a step, and reads the outcome from
// the Bullet object behind the component's slot. The fixture's Ball, Shape and Sphere build the
// objects; Extent and BulletOf look at the Bullet side, and SetByName writes through reflection as
// an alternative to the setters. Objects built by hand are stepped once before a change and once
// after it, because the step carries settings across. Clones are read straight after Instantiate,
// with no step between. A running count of settings syncs shows that steps do no needless work.
btVector3 Extent(const btCollisionObject& o) {
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  return hi - lo;
}

// The Bullet object a collider's shape lives in: its body's, or its own.
const btCollisionObject& BulletOf(const Collider& c) {
  // The slot is null once a collider is disabled, as the "enabled" case shows, so call this only
  // for a collider that is in the world.
  const ColliderSlot& s = *c.slot();
  // A collider's own object comes before the body's: a trigger on a body has its own object, and
  // the "trigger" case depends on getting that one.
  if (s.object) return *s.object;
  return *s.body->body;
}

void SetByName(Object& o, const char* field, const std::any& value) {
  const TypeInfo* declaring = nullptr;
  const FieldInfo* f = o.GetType().FindField(field, &declaring);
  // A fatal assertion returns from this helper only; the calling test runs on with the field
  // unwritten.
  ASSERT_NE(f, nullptr) << field;
  // The field may be declared in a base class, so the pointer is first converted to the declaring
  // type that the field's setter works on.
  f->set(o.GetType().Upcast(&o, *declaring), value);
}

// One row of the table: change makes a single edit, and applied tells whether Bullet shows it.
// applied must be false before the edit and true after the next step. It also gets the collider,
// since a trigger or disabled collider is no longer found through the body.
struct SettingCase {
  const char* name;
  std::function<void(RigidBody&, SphereCollider&)> change;
  std::function<bool(const btRigidBody&, const SphereCollider&)> applied;
};

class SettingsTest : public PhysicsTest {};

TEST_F(SettingsTest, EachSettingOfALiveBodyReachesBulletAfterOneStep) {
  // Bullet keeps the inverse of the mass, so mass 4 is expected as 0.25 and mass 5 as 0.2. Extents
  // are full widths: radius 2 gives 4, radius 3 gives 6.
  const SettingCase cases[] = {
      {"mass", [](RigidBody& rb, SphereCollider&) { rb.SetMass(4); },
       [](const btRigidBody& b, const SphereCollider&) { return std::abs(b.getInvMass() - 0.25f) < 1e-6f; }},
      {"mass by name", [](RigidBody& rb, SphereCollider&) { SetByName(rb, "mass", std::any(5.0f)); },
       [](const btRigidBody& b, const SphereCollider&) { return std::abs(b.getInvMass() - 0.2f) < 1e-6f; }},
      {"drag", [](RigidBody& rb, SphereCollider&) { rb.SetDrag(2); },
       [](const btRigidBody& b, const SphereCollider&) { return b.getLinearDamping() > 0; }},
      {"angular drag", [](RigidBody& rb, SphereCollider&) { rb.SetAngularDrag(0); },
       [](const btRigidBody& b, const SphereCollider&) { return b.getAngularDamping() == 0; }},
      {"gravity switch", [](RigidBody& rb, SphereCollider&) { rb.SetUseGravity(true); },
       [](const btRigidBody& b, const SphereCollider&) { return b.getGravity().y() < -9; }},
      {"frozen rotation", [](RigidBody& rb, SphereCollider&) { rb.SetFreezeRotation(true); },
       [](const btRigidBody& b, const SphereCollider&) { return b.getAngularFactor().fuzzyZero(); }},
      {"constraints by name",
       [](RigidBody& rb, SphereCollider&) {
         // std::any remembers the exact type it is given, so the cast makes the setter receive an
         // int.
         SetByName(rb, "constraints", std::any(static_cast<int>(kFreezePositionY)));
       },
       [](const btRigidBody& b, const SphereCollider&) { return b.getLinearFactor() == btVector3(1, 0, 1); }},
      {"kinematic", [](RigidBody& rb, SphereCollider&) { rb.SetIsKinematic(true); },
       [](const btRigidBody& b, const SphereCollider&) { return b.isKinematicObject() && b.getInvMass() == 0; }},
      {"layer", [](RigidBody& rb, SphereCollider&) { rb.gameObject().SetLayer(6); },
       [](const btRigidBody& b, const SphereCollider&) {
         return static_cast<const ProxyInfo*>(b.getUserPointer())->layer == 6;
       }},
      {"radius", [](RigidBody&, SphereCollider& c) { c.SetRadius(2); },
       [](const btRigidBody& b, const SphereCollider&) { return std::abs(Extent(b).x() - 4) < 0.1f; }},
      {"radius by name", [](RigidBody&, SphereCollider& c) { SetByName(c, "radius", std::any(3.0f)); },
       [](const btRigidBody& b, const SphereCollider&) { return std::abs(Extent(b).x() - 6) < 0.1f; }},
      {"centre", [](RigidBody&, SphereCollider& c) { c.SetCenter(Vec3(0, 0, 2)); },
       [](const btRigidBody& b, const SphereCollider&) {
         btVector3 lo, hi;
         b.getCollisionShape()->getAabb(b.getWorldTransform(), lo, hi);
         // The middle of the box is taken relative to the body's origin, so the result is the
         // shape's offset of 2 wherever the body is.
         return std::abs((lo + hi).z() / 2 - b.getWorldTransform().getOrigin().z() - 2) < 0.05f;
       }},
      {"trigger", [](RigidBody&, SphereCollider& c) { c.SetIsTrigger(true); },
       [](const btRigidBody&, const SphereCollider& c) {
         const btCollisionObject& o = BulletOf(c);
         // upcast gives null for anything but a rigid body, which shows that the shape has left
         // the ball's body for an object without contact response.
         return btRigidBody::upcast(&o) == nullptr && !o.hasContactResponse();
       }},
      {"enabled", [](RigidBody&, SphereCollider& c) { c.SetEnabled(false); },
       [](const btRigidBody& b, const SphereCollider& c) {
         // The body outlives its only collider and holds an empty shape in its place, so its shape
         // pointer can still be read.
         return c.slot() == nullptr && b.getCollisionShape()->getShapeType() == EMPTY_SHAPE_PROXYTYPE;
       }},
  };
  for (const SettingCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Gravity is off so that the "gravity switch" row starts out unapplied and the ball stays
    // where it was put.
    RigidBody* rb = Ball(k.name, Vec3(0, 10, 0), 0.5f, false);
    auto* c = rb->GetComponent<SphereCollider>();
    Steps(1);
    // Taken before the change and read after it, so every row relies on the same btRigidBody being
    // updated in place.
    const btRigidBody& bullet = *rb->slot()->body;
    // Without this a row whose expected value is also the default would pass with no sync at all.
    EXPECT_FALSE(k.applied(bullet, *c)) << "already so before the change";
    k.change(*rb, *c);
    Steps(1);
    EXPECT_TRUE(k.applied(bullet, *c));
    // The next ball is created at the same position, so this one has to be gone before then.
    DestroyImmediate(&rb->gameObject());
  }
}

TEST_F(SettingsTest, BoxAndCapsuleSizesReachBullet) {
  auto* box = Shape<BoxCollider>("box", Vec3(0));
  auto* capsule = Shape<CapsuleCollider>("capsule", Vec3(10, 0, 0));
  Steps(1);
  box->SetSize(Vec3(2, 4, 6));
  capsule->SetDirection(2);
  capsule->SetHeight(5);
  Steps(1);
  btVector3 e = Extent(BulletOf(*box));
  EXPECT_NEAR(e.x(), 2, 0.1f);
  EXPECT_NEAR(e.y(), 4, 0.1f);
  EXPECT_NEAR(e.z(), 6, 0.1f);
  // Height is the whole length with both round ends, so z is 5; y is twice the untouched radius,
  // 0.5.
  EXPECT_NEAR(Extent(BulletOf(*capsule)).z(), 5, 0.1f) << "capsule along z";
  EXPECT_NEAR(Extent(BulletOf(*capsule)).y(), 1, 0.1f);
}

TEST_F(SettingsTest, StepsWithNothingChangedSyncNoSettings) {
  PhysicsWorld& world = *PhysicsWorld::Current();
  std::vector<RigidBody*> balls;
  // Centres are 2 apart and radii are 0.5, so neighbours keep a gap of 1 and do not touch. In the
  // test's 19 steps, 0.38 seconds, they fall less than one unit, far from the ground sphere.
  for (int i = 0; i < 20; ++i) balls.push_back(Ball("b" + std::to_string(i), Vec3(i * 2.0f, 0, 0)));
  Sphere("ground", Vec3(0, -50, 0), 1);
  Steps(2);  // the first step sets every body up for its step length
  // The counter only grows, so later checks compare with this value.
  uint64_t before = world.settingsSyncs();
  Steps(10);
  EXPECT_EQ(world.settingsSyncs(), before) << "bodies falling, nothing set";

  balls[3]->SetMass(2);
  balls[3]->SetDrag(1);  // the same body twice: one sync
  balls[7]->GetComponent<SphereCollider>()->SetRadius(0.6f);
  Steps(1);
  // Two writes to ball 3 count once and the radius of ball 7 counts once, giving 2: syncs are
  // counted per body, not per setter call.
  EXPECT_EQ(world.settingsSyncs(), before + 2);
  Steps(5);
  // Shows that a sync clears the pending change; if it did not, five more steps would bring the
  // count to before + 12.
  EXPECT_EQ(world.settingsSyncs(), before + 2);

  // Removes the RigidBody component only; the object and its collider stay.
  DestroyImmediate(balls[4]);
  balls[4] = nullptr;
  Steps(1);
  // The collider fell back to static: its setup is membership, not a settings sync.
  EXPECT_EQ(world.settingsSyncs(), before + 2);
}

TEST_F(SettingsTest, ClonesComeUpWithTheirOwnSettings) {
  Json desc = Json::parse(R"({"name":"Rock","components":[
      {"type":"SphereCollider","radius":2.0},{"type":"RigidBody","mass":3.0,"useGravity":false}]})");
  auto tmpl = Template::FromJson(desc, "Rock.json");
  // A field of the stored template changed after loading, as tools and game code do.
  SetByName(*tmpl->root().GetComponent<RigidBody>(), "mass", std::any(8.0f));

  SceneObject* a = Instantiate(*tmpl, Vec3(0), Identity());
  const btRigidBody& ba = *a->GetComponent<RigidBody>()->slot()->body;
  // The content says mass 3 and the template was then set to 8, so 1/8 proves that the clone reads
  // the template's present field.
  EXPECT_NEAR(ba.getInvMass(), 1 / 8.0f, 1e-6f);
  EXPECT_NEAR(Extent(ba).x(), 4, 0.1f) << "radius from content";
  EXPECT_TRUE(ba.getGravity().fuzzyZero());

  a->GetComponent<RigidBody>()->SetMass(2);
  a->GetComponent<SphereCollider>()->SetRadius(1);
  // No step has run since the two setters, so the clone must take its values from the components
  // and not from Bullet's state.
  SceneObject* b = Instantiate(*a, Vec3(20, 0, 0), Identity());
  const btRigidBody& bb = *b->GetComponent<RigidBody>()->slot()->body;
  EXPECT_NEAR(bb.getInvMass(), 0.5f, 1e-6f) << "cloned from a live object before its step";
  EXPECT_NEAR(Extent(bb).x(), 2, 0.1f);

  b->GetComponent<RigidBody>()->SetMass(10);
  Steps(1);
  // One step carries both pending masses: 2 becomes 0.5 on the original and 10 becomes 0.1 on the
  // clone.
  EXPECT_NEAR(ba.getInvMass(), 0.5f, 1e-6f) << "the original keeps its own";
  EXPECT_NEAR(bb.getInvMass(), 0.1f, 1e-6f);
  EXPECT_NEAR(Extent(ba).x(), 2, 0.1f);
}

}  // namespace
}  // namespace zen::testing
