// Trigger and collision callbacks: once per contact start, on both sides, filtered by the
// layer matrix, and safe when callbacks destroy what they touch.
#include <gtest/gtest.h>

#include "engine/physics/world.h"
#include "world_fixture.h"

namespace zen::testing {
namespace {

using Names_ = std::vector<std::string>;

TEST_F(PhysicsTest, TriggerEnterFiresOncePerContactStart) {
  auto* gate = Sphere("gate", Vec3(0), 1, 0, true);
  auto* gateLog = gate->gameObject().AddComponent<ContactLog>();
  RigidBody* ship = Ball("ship", Vec3(-3, 0, 0), 0.5f, false);
  auto* shipLog = ship->gameObject().AddComponent<ContactLog>();
  ship->SetVelocity(Vec3(5, 0, 0));
  Steps(60);  // through the gate and out the other side
  EXPECT_EQ(shipLog->triggers, Names_{"gate"});
  EXPECT_EQ(gateLog->triggers, Names_{"ship"});
  EXPECT_TRUE(shipLog->collisions.empty()) << "a trigger never collides";
  EXPECT_NEAR(ship->transform().position().x, 3.0f, 1e-3f) << "and does not slow the ship";
  ship->transform().SetPosition(Vec3(-3, 0, 0));  // around again
  Steps(60);
  EXPECT_EQ(shipLog->triggers, (Names_{"gate", "gate"}));
}

TEST_F(PhysicsTest, StaticTriggersDoNotReportStaticNeighbours) {
  auto* a = Sphere("a", Vec3(0), 1, 0, true);
  Sphere("b", Vec3(0.5f, 0, 0), 1);
  auto* log = a->gameObject().AddComponent<ContactLog>();
  Steps(5);
  EXPECT_TRUE(log->triggers.empty());
  EXPECT_EQ(PhysicsWorld::Current()->contactPairCount(), 0u);
}

TEST_F(PhysicsTest, CollisionEnterReachesBothSidesOnceWithTheImpact) {
  auto* ground = Sphere("ground", Vec3(0), 5);
  auto* groundLog = ground->gameObject().AddComponent<ContactLog>();
  RigidBody* rock = Ball("rock", Vec3(0, 8, 0));
  Physics::SetGravity(Vec3(0, -10, 0));
  auto* rockLog = rock->gameObject().AddComponent<ContactLog>();
  Steps(120);  // falls, bounces a little, comes to rest
  ASSERT_EQ(rockLog->collisions, Names_{"ground"});
  EXPECT_EQ(groundLog->collisions, Names_{"rock"});
  const Collision& c = rockLog->records[0];
  EXPECT_EQ(c.collider, ground);
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_LT(c.relativeVelocity.y, -5.0f) << "falling from 2.5 units at g 10 gives about 7 units/s";
  ASSERT_GE(c.contactCount(), 1);
  EXPECT_NEAR(c.GetContact(0).point.y, 5, 0.3f);
  EXPECT_GT(c.GetContact(0).normal.y, 0.9f) << "from the ground toward the rock";
  EXPECT_LT(groundLog->records[0].GetContact(0).normal.y, -0.9f) << "and the other way for the ground";
  EXPECT_GT(groundLog->records[0].relativeVelocity.y, 5.0f);
  EXPECT_NEAR(rock->transform().position().y, 5.5f, 0.05f) << "resting on top";
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughSilently) {
  Physics::IgnoreLayerCollision(0, 6);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 0));
  auto* ground = Sphere("ground", Vec3(0), 5, 6);
  auto* log = ground->gameObject().AddComponent<ContactLog>();
  RigidBody* rock = Ball("rock", Vec3(0, 8, 0));
  Steps(100);
  EXPECT_TRUE(log->collisions.empty());
  EXPECT_LT(rock->transform().position().y, 0.0f) << "fell through";
  Physics::IgnoreLayerCollision(0, 6, false);
  rock->transform().SetPosition(Vec3(0, 8, 0));
  rock->SetVelocity(Vec3(0));
  Steps(100);
  EXPECT_EQ(log->collisions, Names_{"rock"});
}

TEST_F(PhysicsTest, DestroyingInsideACallbackIsSafe) {
  // Three rocks land on one ground in the same step; the first callback destroys the rock
  // it hears about, so the other side of that contact never hears of it.
  auto* floor = Shape<BoxCollider>("floor", Vec3(0, -0.5f, 0));
  floor->SetSize(Vec3(20, 1, 20));
  auto* floorLog = floor->gameObject().AddComponent<ContactLog>();
  floorLog->destroyOtherImmediately = true;
  std::vector<Ref<SceneObject>> rocks;
  for (int i = 0; i < 3; ++i) {
    RigidBody* rb = Ball("rock" + std::to_string(i), Vec3(i * 2.0f, 0.45f, 0), 0.5f);
    rb->gameObject().AddComponent<ContactLog>();
    rocks.emplace_back(&rb->gameObject());
  }
  Steps(1);
  EXPECT_EQ(floorLog->collisions.size(), 3u);
  for (auto& r : rocks) EXPECT_FALSE(r) << "destroyed inside the callback";
  Steps(5);
  EXPECT_EQ(floorLog->collisions.size(), 3u);
}

TEST_F(PhysicsTest, ObjectDestroyedBeforeDeliveryIsSkipped) {
  // A behaviour on the rock that destroys itself: the ground still learns nothing of a
  // collider that no longer exists, and nothing reads freed memory.
  auto* ground = Sphere("ground", Vec3(0), 5);
  auto* groundLog = ground->gameObject().AddComponent<ContactLog>();
  RigidBody* rock = Ball("rock", Vec3(0, 5.45f, 0));
  auto* rockLog = rock->gameObject().AddComponent<ContactLog>();
  rockLog->destroySelfImmediately = true;
  Ref<SceneObject> ref(&rock->gameObject());
  Steps(3);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(groundLog->collisions.size() <= 1u);
}

TEST_F(PhysicsTest, TriggerOnABodyMeetsStaticColliders) {
  // A sensor child riding on a kinematic body reports the static walls it sweeps through.
  SceneObject* car = SceneObject::Create("car");
  auto* rb = car->AddComponent<RigidBody>();
  rb->SetIsKinematic(true);
  auto* log = car->AddComponent<ContactLog>();
  SceneObject* sensor = SceneObject::Create("sensor");
  sensor->transform().SetParent(&car->transform());
  auto* s = sensor->AddComponent<SphereCollider>();
  s->SetIsTrigger(true);
  Shape<BoxCollider>("wall", Vec3(5, 0, 0));
  for (int i = 0; i < 40; ++i) {
    rb->MovePosition(rb->position() + Vec3(0.25f, 0, 0));
    Steps(1);
  }
  EXPECT_EQ(log->triggers, Names_{"wall"}) << "heard on the body's object";
}

TEST_F(PhysicsTest, DisabledBehavioursHearNothing) {
  auto* gate = Sphere("gate", Vec3(0), 1, 0, true);
  auto* log = gate->gameObject().AddComponent<ContactLog>();
  log->SetEnabled(false);
  RigidBody* ship = Ball("ship", Vec3(0.2f, 0, 0), 0.5f, false);
  (void)ship;
  Steps(3);
  EXPECT_TRUE(log->triggers.empty());
}

}  // namespace
}  // namespace zen::testing
