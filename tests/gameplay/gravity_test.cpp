// Planet gravity: the pull per frame, the turn upright, which attractor a body follows,
// the global-gravity helper, and the class-wide links the gameplay behaviours share.
#include "gameplay/gravity.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/engine_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/meteors.h"
#include "gameplay/planet.h"
#include "gameplay/ship.h"

namespace zen::testing {
namespace {

// Drives attracted bodies around one planet at the origin and reads back velocity, rotation and
// the attractor each body settled on. The fixture publishes its planet through the static
// PlanetSpawn::planetStatic, and bodies with no attractor of their own end up on that planet's
// attractor. The pull and the turn happen per frame while velocity changes in physics steps, so
// the tests choose frame lengths on purpose and let frames pass before they look. The last test
// needs no engine and checks only static members shared by the gameplay classes.
class GravityTest : public EngineTest {
 protected:
  // The static link is set before a test creates a body, so the link is in place by the first
  // frame a body runs.
  GravityTest() {
    planet = SceneObject::Create("planet");
    planet->AddComponent<SphereCollider>()->SetRadius(50);
    attractor = planet->AddComponent<GravityAttractor>();
    PlanetSpawn::planetStatic = planet;
  }
  // The link is static and would outlive the test, so it is dropped here rather than left pointing
  // at this test's planet.
  ~GravityTest() override { PlanetSpawn::planetStatic.reset(); }

  // An attracted body of mass 1 at `pos`, without colliders unless asked.
  SceneObject* Body(const Vec3& pos, const Quat& rot = Identity()) {
    SceneObject* go = SceneObject::Create("body");
    go->transform().SetPositionAndRotation(pos, rot);
    go->AddComponent<RigidBody>();
    go->AddComponent<GravityBody>();
    return go;
  }
  // Gives 0 for a body standing upright on the planet and 180 for one on its head. Rounding can
  // push the dot product of two unit vectors just past 1, where acos returns NaN, hence the clamp.
  float UpAngle(const SceneObject* go) {
    Vec3 outward = Normalized(go->transform().position() - planet->transform().position());
    return glm::degrees(std::acos(glm::clamp(glm::dot(go->transform().up(), outward), -1.0f, 1.0f)));
  }

  SceneObject* planet;
  GravityAttractor* attractor;
};

TEST_F(GravityTest, PullGrowsWithTheFramesPerPhysicsStep) {
  // The expected acceleration doubles when the frame time halves. 40 frames last 0.8 s at 0.02 and
  // 0.4 s at 0.01, so both cases gain about 0.8 of speed: the pull goes by frames, not by seconds.
  struct Case {
    float dt;
    float acceleration;
  } cases[] = {{0.02f, 1.0f}, {0.01f, 2.0f}};
  for (const auto& c : cases) {
    SceneObject* go = Body(Vec3(0, 100, 0));
    auto* rb = go->GetComponent<RigidBody>();
    Frames(4, c.dt);  // settle into the rhythm of frames and steps
    float v0 = rb->velocity().y;
    // Dividing by the game clock's own difference, not by 40 times dt, keeps the result in step
    // with the time the engine really advanced.
    double t0 = Time::time();
    Frames(40, c.dt);
    float a = (rb->velocity().y - v0) / static_cast<float>(Time::time() - t0);
    EXPECT_NEAR(a, -c.acceleration, 1e-3f) << "dt " << c.dt;
    EXPECT_NEAR(rb->velocity().x, 0, 1e-6f);
    DestroyImmediate(go);
  }
}

TEST_F(GravityTest, BodyAtTheCentreGetsNoForceAndNoTurn) {
  // At the centre there is no outward direction to pull along or turn toward. The tilt makes an
  // unwanted turn visible, since an untilted body could be turned to the same pose unnoticed.
  Quat tilted = Euler(30, 0, 10);
  SceneObject* go = Body(Vec3(0), tilted);
  Frames(5, 0.01f);
  EXPECT_EQ(go->GetComponent<RigidBody>()->velocity(), Vec3(0));
  EXPECT_EQ(go->transform().position(), Vec3(0));
  EXPECT_LT(Angle(go->transform().rotation(), tilted), 1e-3f);
}

TEST_F(GravityTest, UpsideDownBodyTurnsUprightOverAFewFramesAboveFiftyFps) {
  SceneObject* go = Body(Vec3(0, 60, 0), Euler(170, 0, 0));
  ASSERT_GT(UpAngle(go), 160.0f);
  std::vector<float> angles;
  for (int i = 0; i < 10; ++i) {
    Frames(1, 0.01f);  // 100 fps: half the gap closes each frame
    angles.push_back(UpAngle(go));
  }
  // Halving from 170 degrees gives about 85 after the first frame, then 42.5, 21 and so on, down
  // to about 0.2 after ten. That is why the first limit is 60 and the last one is 1.
  EXPECT_GT(angles[0], 60.0f) << "not at once";
  for (size_t i = 1; i < angles.size(); ++i) EXPECT_LE(angles[i], angles[i - 1] + 1e-3f);
  EXPECT_LT(angles.back(), 1.0f);
  // At 50 fps and below one frame is enough.
  SceneObject* slow = Body(Vec3(60, 0, 0), Euler(0, 0, 100));
  // Outward is +x here and the body's up starts 170 degrees away from it, so a single frame has
  // nearly the whole half-circle to close.
  Frames(1, 0.02f);
  EXPECT_LT(UpAngle(slow), 0.5f);
}

TEST_F(GravityTest, ShipFollowsTheCurrentPlanetWhileOthersKeepTheirAttractor) {
  SceneObject* elsewhere = SceneObject::Create("other planet");
  // Far out along x, so that a pull toward this planet shows in velocity.x and a pull toward the
  // fixture's planet shows in velocity.y.
  elsewhere->transform().SetPosition(Vec3(500, 0, 0));
  auto* otherAttractor = elsewhere->AddComponent<GravityAttractor>();

  SceneObject* meteor = Body(Vec3(0, 80, 0));
  meteor->GetComponent<GravityBody>()->attractor = otherAttractor;
  SceneObject* ship = Body(Vec3(0, 60, 0));
  ship->AddComponent<VT_CharacterController>();
  // The ship is given the wrong attractor on purpose: the first frame must replace it with the
  // current planet's, while the meteor keeps the same assignment.
  ship->GetComponent<GravityBody>()->attractor = otherAttractor;
  SceneObject* plain = Body(Vec3(0, 70, 0));
  Frames(1);
  EXPECT_EQ(meteor->GetComponent<GravityBody>()->attractor.get(), otherAttractor);
  EXPECT_EQ(ship->GetComponent<GravityBody>()->attractor.get(), attractor);
  EXPECT_EQ(plain->GetComponent<GravityBody>()->attractor.get(), attractor);
  Frames(10);
  EXPECT_GT(meteor->GetComponent<RigidBody>()->velocity().x, 0.0f) << "pulled toward the other planet";
  EXPECT_LT(ship->GetComponent<RigidBody>()->velocity().y, 0.0f) << "pulled toward this planet";
}

TEST_F(GravityTest, GravityBodyFreezesRotationAndSwitchesEngineGravityOff) {
  struct Case {
    bool freeze;
    int constraints;
  } cases[] = {{true, kFreezeRotation}, {false, kFreezeNone}};
  for (const auto& c : cases) {
    SceneObject* go = SceneObject::Create("b");
    go->transform().SetPosition(Vec3(0, 70, 0));
    auto* rb = go->AddComponent<RigidBody>();
    // Set before the first frame, because the constraints are read back after just one.
    go->AddComponent<GravityBody>()->is_freeze_rotation = c.freeze;
    Frames(1);
    EXPECT_EQ(rb->constraints(), c.constraints);
    EXPECT_FALSE(rb->useGravity());
    DestroyImmediate(go);
  }
  // Disabled, a gravity body neither pulls nor turns its body.
  SceneObject* go = Body(Vec3(0, 70, 0), Euler(90, 0, 0));
  Frames(1);
  go->GetComponent<GravityBody>()->SetEnabled(false);
  Frames(1, 0.02f);  // spends the pull gathered before
  // The earlier frames left speed and a partial turn behind. Both are put back after disabling, so
  // whatever changes in the next ten frames could only come from the disabled component.
  go->GetComponent<RigidBody>()->SetVelocity(Vec3(0));
  go->transform().SetRotation(Euler(90, 0, 0));
  Frames(10);
  EXPECT_EQ(go->GetComponent<RigidBody>()->velocity(), Vec3(0));
  EXPECT_LT(Angle(go->transform().rotation(), Euler(90, 0, 0)), 1e-3f);
}

TEST_F(GravityTest, GravitationPointsGlobalGravityAwayFromTheHouse) {
  SceneObject* house = SceneObject::Create("house");
  house->transform().SetPosition(Vec3(0, 0, 10));
  auto* g = SceneObject::Create("gravitation")->AddComponent<Gravitation>();
  g->Planet = &planet->transform();
  g->house = &house->transform();
  Frames(1, 0.02f);
  // The house is at z = 10 and the planet at 0, so gravity points along -z from the house toward
  // the planet. Its size stays 9.81 and does not grow with the distance of 10.
  Vec3 gravity = Physics::gravity();
  EXPECT_NEAR(gravity.z, -9.81f, 1e-4f);
  EXPECT_NEAR(gravity.x, 0, 1e-6f);
  EXPECT_NEAR(gravity.y, 0, 1e-6f);
}

TEST(GameplayLinks, SpherePickupEventAndMeteorCounter) {
  EXPECT_EQ(Meteor::timerMeteors, 10);
  EXPECT_FALSE(VT_CharacterController::OnSpherePickup.HasSubscribers());
  VT_CharacterController::RaiseSpherePickup(true);  // nobody listens: nothing happens
  std::vector<bool> heard;
  VT_CharacterController::onSpherePickup handler = [&](bool same) { heard.push_back(same); };
  auto id = VT_CharacterController::OnSpherePickup.Subscribe(handler);
  VT_CharacterController::RaiseSpherePickup(true);
  VT_CharacterController::RaiseSpherePickup(false);
  // The event is static while the handler refers to the local list, so the handler has to be
  // removed before the test returns.
  VT_CharacterController::OnSpherePickup.Unsubscribe(id);
  VT_CharacterController::RaiseSpherePickup(true);
  // Four raises give two entries: the first came before the subscription and the last after it was
  // removed.
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace zen::testing
