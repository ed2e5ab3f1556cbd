// Rigid bodies: force modes, gravity, frozen axes, moves, explosion forces and keeping
// transforms and bodies in step.
#include <gtest/gtest.h>

#include "engine/core/template.h"
#include "engine/physics/world.h"
#include "world_fixture.h"

namespace zen::testing {
namespace {

// The tolerance applies to each axis separately, not to the distance between the points. The
// checks are non-fatal, so one wrong vector can report up to three failures, all labelled with
// `what`.
void ExpectNear(const Vec3& a, const Vec3& b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Mass 2 and a 0.02 s step give every mode its own result, so mixing up two modes cannot pass:
// Force 4 / 2 * 0.02 = 0.04, Acceleration 4 * 0.02 = 0.08, Impulse 4 / 2 = 2, VelocityChange 4.
TEST_F(PhysicsTest, ForceModesChangeVelocityAtTheNextStep) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step for a push of 4 on mass 2
  } cases[] = {
      {ForceMode::Force, 4.0f / 2 * 0.02f},
      {ForceMode::Acceleration, 4.0f * 0.02f},
      {ForceMode::Impulse, 4.0f / 2},
      {ForceMode::VelocityChange, 4.0f},
  };
  for (const auto& c : cases) {
    // Gravity is off so that the push is the only thing that can change the velocity.
    RigidBody* rb = Ball("b", Vec3(0), 0.5f, false);
    rb->SetMass(2);
    rb->AddForce(Vec3(4, 0, 0), c.mode);
    EXPECT_EQ(rb->velocity(), Vec3(0)) << "nothing happens before the step";
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
    // A second step without a new push must leave the velocity alone. A push that stayed queued
    // would double it.
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-5f) << "applied once: " << static_cast<int>(c.mode);
    // Removed at once, because the next case puts its ball at the same spot and the two would
    // overlap.
    DestroyImmediate(&rb->gameObject());
  }
}

// Frames of 0.01 s are half a step long, so a step runs only in every second frame. Pushes made in
// between have to be summed until then, not dropped with the frame or applied early.
TEST_F(PhysicsTest, ContinuousForceGathersOverTheFramesBeforeAStep) {
  RigidBody* rb = Ball("b", Vec3(0), 0.5f, false);
  Frames(2, 0.01f);  // the first step runs in the second frame
  rb->AddForce(Vec3(0, 1, 0));
  Frames(1, 0.01f);  // no step in this frame
  EXPECT_EQ(rb->velocity(), Vec3(0));
  rb->AddForce(Vec3(0, 1, 0));
  rb->AddForce(Vec3(0, 1, 0));
  Frames(1, 0.01f);  // the step: three pushes of 1 for 0.02 s
  EXPECT_NEAR(rb->velocity().y, 0.06f, 1e-5f);
  // Two more frames contain one more step, which would add another 0.06 if the gathered force were
  // not cleared.
  Frames(2, 0.01f);
  EXPECT_NEAR(rb->velocity().y, 0.06f, 1e-5f) << "spent by the step";
}

// Ten steps of 0.02 s under gravity -2 give -2 * 0.2 = -0.4. The change has to reach a body that
// already existed as well as one created afterwards, while the body with gravity switched off
// stays exactly at rest.
TEST_F(PhysicsTest, GlobalGravityAndThePerBodySwitch) {
  RigidBody* falling = Ball("falling", Vec3(0, 0, 0));
  RigidBody* floating = Ball("floating", Vec3(5, 0, 0), 0.5f, false);
  Physics::SetGravity(Vec3(0, -2, 0));
  RigidBody* late = Ball("late", Vec3(10, 0, 0));  // joins after the change
  Steps(10);
  EXPECT_NEAR(falling->velocity().y, -0.4f, 1e-4f);
  EXPECT_NEAR(late->velocity().y, -0.4f, 1e-4f);
  EXPECT_EQ(floating->velocity(), Vec3(0));
  EXPECT_LT(falling->transform().position().y, 0.0f) << "the step moves the transform";
  ExpectNear(floating->transform().position(), Vec3(5, 0, 0), 1e-6f, "unmoved");
}

TEST_F(PhysicsTest, CodeMovesTeleportTheBodyAndKeepItsVelocity) {
  RigidBody* rb = Ball("b", Vec3(0), 0.5f, false);
  rb->SetVelocity(Vec3(1, 0, 0));
  Steps(1);
  // The body has already moved to x 0.02 here. After the teleport one more step at speed 1 must
  // give x 0.02 again, counted from the new place; a body that went on from its old one would end
  // at x 0.04, y 0.
  rb->transform().SetPosition(Vec3(0, 10, 0));
  EXPECT_EQ(rb->position(), Vec3(0, 10, 0)) << "queries and reads see the move at once";
  Steps(1);
  ExpectNear(rb->transform().position(), Vec3(0.02f, 10, 0), 1e-5f, "continues from the new place");
  Quat turned = Euler(0, 90, 0);
  rb->transform().SetRotation(turned);
  // Several steps run because a body still holding its old rotation would write it back over the
  // transform.
  Steps(3);
  EXPECT_LT(Angle(rb->transform().rotation(), turned), 0.01f) << "a code turn survives steps";
}

// Both balls get the same torque. The free one is the control: its turn proves the torque is
// strong enough to matter, so the frozen one's stillness means something.
TEST_F(PhysicsTest, FrozenRotationIgnoresTorqueWhileFreeBodiesSpin) {
  RigidBody* frozen = Ball("frozen", Vec3(0), 0.5f, false);
  frozen->SetFreezeRotation(true);
  RigidBody* free = Ball("free", Vec3(5, 0, 0), 0.5f, false);
  Quat start = frozen->transform().rotation();
  for (int i = 0; i < 5; ++i) {
    frozen->AddRelativeTorque(Vec3(100, 100, 0));
    free->AddRelativeTorque(Vec3(100, 100, 0));
    Steps(1);
  }
  // Compared exactly, without a tolerance: a frozen body must not pick up even a small drift in
  // rotation.
  EXPECT_EQ(frozen->transform().rotation(), start);
  EXPECT_EQ(frozen->angularVelocity(), Vec3(0));
  EXPECT_GT(Angle(free->transform().rotation(), start), 1.0f);
}

TEST_F(PhysicsTest, FrozenPositionAxisStaysPut) {
  // Gravity is left on here so that the frozen axis has a pull to resist. The push along x shows
  // that the other axes stay free: speed 1 for 5 steps makes about 0.1, well over the 0.05 asked
  // for.
  RigidBody* rb = Ball("b", Vec3(0), 0.5f, true);
  rb->SetConstraints(kFreezePositionY);
  rb->AddForce(Vec3(1, 0, 0), ForceMode::VelocityChange);
  Steps(5);
  EXPECT_EQ(rb->transform().position().y, 0.0f);
  EXPECT_GT(rb->transform().position().x, 0.05f);
}

// A move is a request kept until the next step, unlike SetPosition on the transform, which counts
// at once. The dynamic body is placed first and then carried by its velocity: y restarts from the
// requested 0 and gains 1 * 0.02, where a body that was not placed would reach 0.04.
TEST_F(PhysicsTest, MovePositionPlacesBodiesAtTheStep) {
  RigidBody* kinematic = Ball("k", Vec3(0), 0.5f, false);
  kinematic->SetIsKinematic(true);
  RigidBody* dynamic = Ball("d", Vec3(10, 0, 0), 0.5f, false);
  dynamic->SetVelocity(Vec3(0, 1, 0));
  Steps(1);
  kinematic->MovePosition(Vec3(0, 0, 1));
  dynamic->MovePosition(Vec3(10, 0, 5));
  EXPECT_EQ(kinematic->transform().position(), Vec3(0)) << "moves wait for the step";
  Steps(1);
  ExpectNear(kinematic->transform().position(), Vec3(0, 0, 1), 1e-5f, "kinematic arrives");
  ExpectNear(dynamic->transform().position(), Vec3(10, 0.02f, 5), 1e-4f, "dynamic placed, then moves on");
  // The jump of 5 along z must not disturb the velocity the body had along y.
  EXPECT_NEAR(dynamic->velocity().y, 1.0f, 1e-5f);
  kinematic->MoveRotation(Euler(0, 45, 0));
  Steps(1);
  EXPECT_LT(Angle(kinematic->transform().rotation(), Euler(0, 45, 0)), 0.01f);
}

// The surfaces start 0.2 apart (1.2 between centres, less two radii of 0.5), so contact begins
// after about two moves of 0.1. The pusher ends near x 2, and the ball has to be ahead of it and
// still moving.
TEST_F(PhysicsTest, KinematicMovePushesDynamicBodies) {
  RigidBody* pusher = Ball("pusher", Vec3(0), 0.5f, false);
  pusher->SetIsKinematic(true);
  RigidBody* ball = Ball("ball", Vec3(1.2f, 0, 0), 0.5f, false);
  for (int i = 0; i < 20; ++i) {
    // Each target builds on the position the last step reached, so the moves add up to a steady
    // 0.1 per step.
    pusher->MovePosition(pusher->position() + Vec3(0.1f, 0, 0));
    Steps(1);
  }
  EXPECT_GT(ball->transform().position().x, 2.0f);
  EXPECT_GT(ball->velocity().x, 0.0f);
}

// The push fades linearly to zero at the radius, measured to the closest point of the collider and
// not to its centre. An upwards value lowers the blast's centre, which tilts the push up for a
// ball at the same height.
TEST_F(PhysicsTest, ExplosionForcePushesAwayAndFadesWithDistance) {
  struct Case {
    Vec3 at;
    float upwards;
    bool pushed;
  } cases[] = {
      {Vec3(3, 0, 0), 0, true},    // inside the radius
      {Vec3(20, 0, 0), 0, false},  // beyond it
      {Vec3(3, 0, 0), 3, true},    // lifted by the lowered centre
  };
  // Set by the first case alone, the one inside the radius with no lift, and kept for the
  // comparison with the farther ball after the loop.
  float nearSpeed = 0;
  for (const auto& c : cases) {
    RigidBody* rb = Ball("b", c.at, 0.5f, false);
    rb->AddExplosionForce(10, Vec3(0), 15, c.upwards);
    Steps(1);
    Vec3 v = rb->velocity();
    if (!c.pushed) {
      EXPECT_EQ(v, Vec3(0));
    } else {
      EXPECT_GT(v.x, 0.0f) << "away from the centre";
      if (c.upwards > 0)
        EXPECT_GT(v.y, 0.0f) << "upward modifier lifts";
      else
        EXPECT_NEAR(v.y, 0.0f, 1e-6f);
      // Force 10 at distance 2.5 (closest point) of 15: 10 * (1 - 2.5/15) for 0.02 s on mass 1.
      if (c.upwards == 0) {
        EXPECT_NEAR(glm::length(v), 10 * (1 - 2.5f / 15) * 0.02f, 1e-4f);
        nearSpeed = glm::length(v);
      }
    }
    DestroyImmediate(&rb->gameObject());
  }
  // The closest point is 9.5 away, so the speed is about 10 * (1 - 9.5 / 15) * 0.02 = 0.073,
  // against 0.167 for the ball at 3.
  RigidBody* far = Ball("far", Vec3(10, 0, 0), 0.5f, false);
  far->AddExplosionForce(10, Vec3(0), 15, 0);
  Steps(1);
  EXPECT_LT(glm::length(far->velocity()), nearSpeed);
}

TEST_F(PhysicsTest, DynamicBallRestsOnAStaticBox) {
  // Centred at -0.5 and 1 high, the box has its top at y 0, so a ball of radius 0.5 rests with its
  // centre at 0.5.
  auto* floor = Shape<BoxCollider>("floor", Vec3(0, -0.5f, 0));
  floor->SetSize(Vec3(10, 1, 10));
  RigidBody* ball = Ball("ball", Vec3(0, 2, 0));
  Steps(150);
  EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(ball->velocity().y, 0.0f, 0.05f);
}

// The child has no body of its own, so its collider belongs to the one on its parent. At speed 5
// for 0.2 s the parent moves 1 along z, and both the child's transform and its shape in queries
// must follow.
TEST_F(PhysicsTest, ChildCollidersRideOnTheParentBody) {
  SceneObject* root = SceneObject::Create("root");
  auto* rb = root->AddComponent<RigidBody>();
  rb->SetUseGravity(false);
  SceneObject* child = SceneObject::Create("child");
  child->transform().SetParent(&root->transform());
  child->transform().SetLocalPosition(Vec3(2, 0, 0));
  auto* c = child->AddComponent<SphereCollider>();
  EXPECT_EQ(c->attachedRigidbody(), rb);
  rb->SetVelocity(Vec3(0, 0, 5));
  Steps(10);
  ExpectNear(child->transform().position(), Vec3(2, 0, 1), 1e-4f, "carried by the body");
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(2, 0, 1), 0.1f)), std::vector<std::string>{"child"});
  // Only the component goes; the objects stay. The collider must remain in the world where the
  // body left it.
  DestroyImmediate(rb);
  EXPECT_EQ(c->attachedRigidbody(), nullptr) << "static once the body is gone";
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(2, 0, 1), 0.1f)), std::vector<std::string>{"child"});
}

// Loading a template must add nothing to the world, so the counts are read before and after
// cloning.
TEST_F(PhysicsTest, TemplatesJoinTheWorldOnlyWhenCloned) {
  Json desc = Json::parse(R"({"name":"Rock","layer":3,"components":[
      {"type":"SphereCollider","radius":2.0},{"type":"RigidBody","mass":3.0,"useGravity":false}]})");
  auto tmpl = Template::FromJson(desc, "Rock.json");
  PhysicsWorld* world = PhysicsWorld::Current();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->colliderCount(), 0u);
  SceneObject* rock = Instantiate(*tmpl, Vec3(0, 0, 7), Identity());
  EXPECT_EQ(world->colliderCount(), 1u);
  EXPECT_EQ(world->bodyCount(), 1u);
  // A sphere of radius 2 at z 7 begins at z 5, so the query at 5.5 finds it only if both the
  // authored radius and the clone position were applied. The mask also checks the authored layer.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0, 0, 5.5f), 0.1f, 1 << 3)), std::vector<std::string>{"Rock"})
      << "cloned at its place, radius authored";
  EXPECT_FLOAT_EQ(rock->GetComponent<RigidBody>()->mass(), 3.0f);
  Destroy(rock);
  // Destroy is deferred, unlike DestroyImmediate, so a frame has to run before the counts drop.
  Frames(1);
  EXPECT_EQ(world->colliderCount(), 0u);
  EXPECT_EQ(world->bodyCount(), 0u);
}

// Deactivating takes the collider out of queries at once, with no step in between, and activating
// brings it back the same way. The velocity must outlive the time away unchanged, hence the exact
// comparison.
TEST_F(PhysicsTest, InactiveObjectsLeaveTheWorldAndComeBack) {
  RigidBody* rb = Ball("b", Vec3(0), 0.5f, false);
  rb->SetVelocity(Vec3(1, 0, 0));
  rb->gameObject().SetActive(false);
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(0), 0.1f).empty());
  Steps(5);
  rb->gameObject().SetActive(true);
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0), 0.1f).size(), 1u);
  EXPECT_EQ(rb->velocity(), Vec3(1, 0, 0)) << "velocity kept while away";
}

}  // namespace
}  // namespace zen::testing
