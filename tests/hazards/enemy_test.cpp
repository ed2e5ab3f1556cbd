// The enemy ship's timers, draw table and pull-up; projectiles; hostile particles; the
// enemy pointer; the wreck's blast and obstacles.
#include "gameplay/enemy.h"

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "gameplay/cameras.h"
#include "gameplay/level_fixture.h"
#include "hazard_fixture.h"

// Records when the scheduled operations run, then does what the enemy does.
class ProbeEnemy : public EnemyController {
  ZEN_OBJECT(ProbeEnemy, EnemyController)
 public:
  std::vector<double> draws, resets;
  // The time is noted before the base runs, so an entry marks the start of the call even when the
  // base changes state or schedules more work. It is game time, which stands still while the time
  // scale is 0.
  void EnemyBehav() {
    draws.push_back(zen::Time::time());
    EnemyController::EnemyBehav();
  }
  void LechuPryamo() {
    resets.push_back(zen::Time::time());
    EnemyController::LechuPryamo();
  }
};
// Binds both names to the probe's functions, so a call looked up by name on a ProbeEnemy passes
// through the recording before it reaches the base. Without these entries the two vectors would
// depend on how the base is registered.
ZEN_REGISTER(ProbeEnemy, "ProbeEnemy") {
  t.Method("EnemyBehav", &ProbeEnemy::EnemyBehav).Method("LechuPryamo", &ProbeEnemy::LechuPryamo);
}

namespace zen::testing {
namespace {

class EnemyTest : public BareTest {
 protected:
  // Builds a one-unit sphere around the requested controller type, so the plain enemy and the
  // probe get the same body. Gravity is off and rotation is frozen, so the turns a test sees come
  // from the controller and not from physics. The body is handed over in `vrag` before any frame
  // runs.
  template <class T = EnemyController>
  T* Enemy(const Vec3& at = Vec3(0)) {
    SceneObject* go = SceneObject::Create("vraj");
    go->transform().SetPosition(at);
    auto* rb = go->AddComponent<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetFreezeRotation(true);
    go->AddComponent<SphereCollider>()->SetRadius(1.0f);
    auto* e = go->AddComponent<T>();
    e->vrag = Ref<RigidBody>(rb);
    return e;
  }
};

TEST_F(EnemyTest, ResetsAndDrawsKeepTheirOwnClocks) {
  // A fixed seed makes the sequence of draws, and so the number of manoeuvres counted below, the
  // same on each run.
  Random::InitState(3);
  auto* e = Enemy<ProbeEnemy>();
  e->moveSpeed = 0;
  Frame();                         // starts it
  const double t0 = Time::time();  // the time its schedule started from
  int manoeuvres = 0;              // pitches and turns seen
  double began = 0;
  int previous = 0;
  // One minute at 60 frames a second. With a draw every 3 s that is about twenty draws, enough for
  // several of them to be a pitch or a turn.
  for (int f = 0; f < 60 * 60; ++f) {
    Frame();
    // Only changes of state matter here; frames that keep the state are skipped, which also leaves
    // `previous` correct.
    if (e->artInt == previous) continue;
    if (e->artInt == 1 || e->artInt == 2) {
      began = Time::time();
      ++manoeuvres;
    }
    // The 1.1 s comes from the two clocks together. Resets fall at 1.1, 2.6, 4.1, 5.6 and 7.1 s,
    // draws at 3, 6 and 9 s. A pitch drawn at 3 s therefore ends at 4.1 s, and one drawn at 6 s
    // ends at 7.1 s. The tolerance is a frame and a half, since both ends are seen on frame
    // boundaries.
    if (e->artInt == 0 && (previous == 1 || previous == 2)) {
      EXPECT_NEAR(Time::time() - began, 1.1, 1.5 / 60) << "a pitch or turn lasts 1.1 s";
    }
    previous = e->artInt;
  }
  // These two stop the test if too few calls were recorded, because the loops below index the
  // first five resets and the first three draws.
  ASSERT_GE(e->resets.size(), 5u);
  ASSERT_GE(e->draws.size(), 3u);
  for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(e->resets[k] - t0, 1.1 + 1.5 * k, 1.0 / 60) << "reset " << k;
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(e->draws[k] - t0, 3.0 * (k + 1), 1.0 / 60) << "draw " << k;
  EXPECT_GE(manoeuvres, 3) << "a minute of flight has a few pitches and turns";

  // Paused, neither clock moves.
  size_t draws = e->draws.size();
  // At normal speed these ten seconds would hold at least three more draws, so an unchanged count
  // shows that the schedule follows scaled time.
  Time::SetTimeScale(0);
  Frame(60 * 10);
  Time::SetTimeScale(1);
  EXPECT_EQ(e->draws.size(), draws);
}

// Calls ApplyDraw directly, with no frame in between, so neither the timers nor the random numbers
// take part and each number can be checked on its own.
TEST_F(EnemyTest, DrawTable) {
  struct Row {
    int k;
    int artInt;
    bool fireAfter;  // without fire mode before the draw
    int artIntWithFire;
    bool fireAfterWithFire;  // with fire mode before the draw
  };
  // Draw 0 turns fire mode off, 3 and 5 turn it on, and 1, 2 and 4 leave it as it was. Only draw 4
  // picks its state by the mode: 0 without fire, 3 with it.
  const Row rows[] = {
      {0, 1, false, 1, false}, {1, 2, false, 2, true}, {2, 0, false, 0, true},
      {3, 0, true, 0, true},   {4, 0, false, 3, true}, {5, 0, true, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.k);
    // Each row gets two new enemies, so no mode or state carries over from the row before.
    auto* plain = Enemy();
    plain->ApplyDraw(r.k);
    EXPECT_EQ(plain->artInt, r.artInt);
    EXPECT_EQ(plain->artFire(), r.fireAfter);
    auto* firing = Enemy();
    // Draw 3 is the way into fire mode here, as the row for 3 itself shows; the row's own draw is
    // then applied on top.
    firing->ApplyDraw(3);
    firing->ApplyDraw(r.k);
    EXPECT_EQ(firing->artInt, r.artIntWithFire);
    EXPECT_EQ(firing->artFire(), r.fireAfterWithFire);
  }
  // State 3 clears fire mode on the next frame and flies straight.
  auto* e = Enemy();
  // Draw 5 first turns fire mode on, without which draw 4 would give state 0 and the assertion
  // below would stop the test.
  e->ApplyDraw(5);
  e->ApplyDraw(4);
  ASSERT_EQ(e->artInt, 3);
  Frame();
  EXPECT_FALSE(e->artFire());
  EXPECT_EQ(e->artInt, 3);
}

TEST_F(EnemyTest, TouchingThePlanetTwiceWithinASecondRestartsThePullUp) {
  SceneObject* ground = SceneObject::Create("ground");
  ground->SetTag("palnet");
  ground->transform().SetPosition(Vec3(0, -10, 0));
  // The top of this sphere is at y = -5. An enemy of radius 1 placed at y = -4.5 reaches down to
  // -5.5 and so overlaps it by half a unit, while at y = 20 it is well clear.
  ground->AddComponent<SphereCollider>()->SetRadius(5.0f);
  auto* e = Enemy(Vec3(0, 20, 0));
  e->moveSpeed = 0;
  auto* rb = e->vrag.get();
  // One touch: into the ground, two frames for the contact to be noticed, then back up. The
  // velocity is cleared because the contact may have pushed the body, and a drifting enemy could
  // leave its place before the next touch.
  auto touch = [&] {
    rb->SetPosition(Vec3(0, -4.5f, 0));
    Frame(2);
    rb->SetPosition(Vec3(0, 20, 0));
    rb->SetVelocity(Vec3(0));
  };
  Frame();
  touch();
  const double first = Time::time();
  // The wait runs down from one second, so just after a touch it is still nearly full.
  ASSERT_GT(e->waitCorrect(), 0.9f);
  // Half a second, so the first wait is about half used up when the second touch comes. Without a
  // restart the value checked next would be near 0.45 and fail the 0.9 bound.
  Frame(30);
  touch();
  const double second = Time::time();
  ASSERT_GT(e->waitCorrect(), 0.9f) << "the second touch starts a full second again";
  // The enemy keeps turning until a second after the second touch, not the first.
  Vec3 heading = e->transform().forward();
  double lastTurn = 0;
  // A second and a half of frames, which leaves about half a second after the expected end in
  // which a turn that goes on too long would show up.
  for (int f = 0; f < 90; ++f) {
    Frame();
    Vec3 now = e->transform().forward();
    // The small threshold keeps rounding noise in the rotation from counting as a turn.
    if (glm::length(now - heading) > 1e-4f) lastTurn = Time::time();
    heading = now;
  }
  // The second touch ends 32 frames, about 0.53 s, after the first. A wait that was not restarted
  // would end near first + 1.0, a restarted one near first + 1.53, and 1.2 lies between the two.
  EXPECT_GT(lastTurn, first + 1.2);
  EXPECT_NEAR(lastTurn, second + 1.0, 2.0 / 60);
}

TEST_F(EnemyTest, ProjectilesExpireFlyOnOrExplodeOnTheShip) {
  auto projectile = Resources::Load<Template>("_Zenthos/Projectile");
  ASSERT_TRUE(projectile);
  // Nothing in its way: gone after seven seconds.
  Ref<SceneObject> lone(Instantiate(*projectile, Vec3(0, 100, 0), Identity()));
  // 414 frames are 6.9 s, just short of the limit; the eight that follow bring it to 422 frames,
  // just past 7 s.
  Frame(60 * 7 - 6);
  // A Ref tests false once its object is destroyed, so it can be held over frames in which a raw
  // pointer would be left dangling.
  EXPECT_TRUE(lone);
  Frame(8);
  EXPECT_FALSE(lone);

  // Something that is not the player's: it flies on.
  SceneObject* rock = SceneObject::Create("rock");
  // The rock sits in the line of flight, from z = 5 to z = 7. Being past z = 10 after a second
  // shows that the shot met it and kept going.
  rock->transform().SetPosition(Vec3(0, 0, 6));
  rock->AddComponent<RigidBody>()->SetUseGravity(false);
  rock->AddComponent<SphereCollider>()->SetRadius(1.0f);
  Ref<SceneObject> shot(Instantiate(*projectile, Vec3(0), Identity()));
  Frame(60);
  ASSERT_TRUE(shot);
  EXPECT_GT(shot->transform().position().z, 10.0f);
  EXPECT_EQ(SceneObject::Find("ProjectileExplosion"), nullptr);

  // The player's ship: the projectile goes and leaves its explosion where it was.
  SceneObject* ship = SceneObject::Create("ship");
  ship->SetTag("player");
  // At x = 50 this shot is far from the rock and from the first one. The near side of the ship is
  // at z = 4, which is where the explosion is expected below.
  ship->transform().SetPosition(Vec3(50, 0, 5));
  ship->AddComponent<RigidBody>()->SetUseGravity(false);
  ship->AddComponent<SphereCollider>()->SetRadius(1.0f);
  Ref<SceneObject> hit(Instantiate(*projectile, Vec3(50, 0, 0), Identity()));
  Frame(30);
  EXPECT_FALSE(hit);
  SceneObject* blast = SceneObject::Find("ProjectileExplosion");
  ASSERT_NE(blast, nullptr);
  EXPECT_NEAR(blast->transform().position().x, 50.0f, 0.1f);
  EXPECT_NEAR(blast->transform().position().z, 4.0f, 1.5f);
}

TEST_F(EnemyTest, ThePointerKeepsItsModeAtExactlyTwentyUnits) {
  SceneObject* camera = SceneObject::Create("camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>();
  SceneObject* centre = SceneObject::Create("centre");
  centre->transform().SetParent(&camera->transform(), false);
  // The pivot is ten units in front of the camera. The steps below add the same ten to the enemy's
  // z, so `distance` is measured from the pivot: 20 puts the enemy at z = 30.
  centre->transform().SetLocalPosition(Vec3(0, 0, 10));
  auto* tracker = camera->AddComponent<TrackerScript>();
  tracker->center = Ref<Transform>(&centre->transform());
  tracker->sfera = Ref<Transform>(&centre->transform());  // the pointer point sits on the pivot
  SceneObject* canvas = SceneObject::Create("canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* pointer = Instantiate(*Resources::Load<Template>("_Zenthos/UI/EnemyPointer"), &canvas->transform());
  auto* ui = pointer->GetComponent<UkazatelNaVraga>();
  ASSERT_NE(ui, nullptr);
  SceneObject* enemy = SceneObject::Create("vraj");
  // The flag is static and outlives the objects of a test, so a mode left over from an earlier one
  // would spoil the first steps.
  TrackerScript::aktivaciyaPricela = false;

  struct Step {
    float distance;
    bool targeting;
  };
  // Exactly 20 is tried from both sides. After 30 and after 20.5 it stays off, after 19.5 it stays
  // on, so a comparison that included 20 in either direction would fail one of these steps.
  const Step steps[] = {{30, false}, {20, false}, {19.5f, true}, {20, true}, {20.5f, false}, {20, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.distance);
    enemy->transform().SetPosition(Vec3(0, 0, 10 + s.distance));
    Frame(2);  // the mode reaches the pointer one frame after the tracker sees it
    EXPECT_EQ(TrackerScript::aktivaciyaPricela, s.targeting);
    EXPECT_EQ(ui->targeting->enabled(), s.targeting);
    EXPECT_EQ(ui->ukazatelsNaVraga->enabled(), !s.targeting);
    // The shared static must follow the switch and name whichever of the two graphics is enabled,
    // since the position check below reads only through it.
    EXPECT_EQ(UkazatelNaVraga::obshijUkazatel.get(), s.targeting ? ui->targeting.get() : ui->ukazatelsNaVraga.get());
  }
  // The pointer in use is drawn where the tracked point is on the screen.
  enemy->transform().SetPosition(Vec3(40, 10, 30));
  Frame(3);
  Vec3 expected = Camera::main()->WorldToScreenPoint(centre->transform().position());
  Rect r = UkazatelNaVraga::obshijUkazatel->rectTransform().screenRect();
  EXPECT_NEAR(r.x + r.width / 2, expected.x, 0.5f);
  EXPECT_NEAR(r.y + r.height / 2, expected.y, 0.5f);
  EXPECT_GT(glm::dot(centre->transform().forward(), Normalized(Vec3(40, 10, 20))), 0.999f)
      << "the pivot faces the enemy";
}

TEST_F(EnemyTest, TheWreckBlastsBodiesApartAndObstaclesLeaveTheirParent) {
  // Without gravity nothing but the blast moves these bodies, which is why the far one can be
  // compared with exactly zero. The small mass makes even a modest push show as a clear speed.
  auto body = [&](const Vec3& at) {
    SceneObject* go = SceneObject::Create("body");
    go->transform().SetPosition(at);
    auto* rb = go->AddComponent<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetMass(0.05f);
    go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    return rb;
  };
  RigidBody* near = body(Vec3(3, 0, 0));
  RigidBody* far = body(Vec3(30, 0, 0));
  SceneObject* holder = SceneObject::Create("holder");
  holder->transform().SetPosition(Vec3(0, 0, 0));
  SceneObject* wreck = SceneObject::Create("wreck");
  wreck->transform().SetParent(&holder->transform(), false);
  wreck->AddComponent<destrship>();
  Frame(4);
  EXPECT_EQ(wreck->transform().parent(), nullptr);
  EXPECT_GT(near->velocity().x, 0.1f) << "pushed away from the wreck";
  EXPECT_EQ(far->velocity(), Vec3(0)) << "out of reach";

  SceneObject* carrier = SceneObject::Create("carrier");
  carrier->transform().SetPosition(Vec3(100, 0, 0));
  Ref<SceneObject> obstacle(
      Instantiate(*Resources::Load<Template>("_Zenthos/Obstacle"), Vec3(105, 0, 0), Identity(), &carrier->transform()));
  // The two checks bracket the detach step: after 50 frames (0.83 s) the obstacle is still a
  // child, after 65 (1.08 s) it is not. Its world position must not change when the parent goes.
  Frame(50);
  EXPECT_EQ(obstacle->transform().parent(), &carrier->transform());
  Frame(15);
  EXPECT_EQ(obstacle->transform().parent(), nullptr);
  EXPECT_EQ(obstacle->transform().position(), Vec3(105, 0, 0));
}

// On a real level: the enemy's fire kills the ship without a wreck, the level goes on, and
// the camera stays where it was.
class HostileFireTest : public LevelTest {};

TEST_F(HostileFireTest, AHostileParticleKillsTheShipWithoutAWreck) {
  StartLevel(0);
  // The level's own enemy is removed so that only the gun below can be what kills the ship.
  Destroy(SceneObject::Find("vraj"));
  auto* ship = Ship()->GetComponent<VT_CharacterController>();
  // A ship that stands still stays in the aim, which is set only once.
  ship->moveSpeed = 0;
  Frame(30);
  Ref<SceneObject> shipObject(Ship());
  Vec3 at = shipObject->transform().position();
  SceneObject* gun = SceneObject::Create("gun");
  // Six units further out from the origin than the ship, looking back at it. At speed 20 a
  // particle needs about 0.3 s for that, well inside its lifetime of 1 s.
  gun->transform().SetPosition(at + Normalized(at) * 6.0f);
  gun->transform().LookAt(at);
  auto* ps = gun->AddComponent<ParticleSystem>();
  ps->rate = 30;
  ps->speed = 20;
  ps->coneAngle = 2;
  ps->lifetime = 1;
  ps->collision = true;
  // A mask with one bit per layer, so the particles pass through everything that is not on layer
  // 10.
  ps->collidesWith = 1u << 10;  // the player's layer
  gun->AddComponent<ParticleDestroyShip>();
  // Ends as soon as the ship is gone and gives up after a second; the assertion then tells the two
  // apart.
  for (int f = 0; f < 60 && shipObject; ++f) Frame();
  ASSERT_FALSE(shipObject) << "the ship is gone";
  EXPECT_TRUE(VT_CharacterController::deadshippo);
  EXPECT_EQ(SceneObject::FindWithTag("destroy"), nullptr) << "no wreck";
  EXPECT_TRUE(Vantrel::Save::RuntimeLevelManager::Instance().Current()) << "the level goes on";
  // Taken after the ship is gone, so the two seconds that follow show whether the camera still
  // moves without its target. Nothing should write to it, hence the exact comparison.
  Vec3 cameraAt = Camera::main()->transform().position();
  Quat cameraTurn = Camera::main()->transform().rotation();
  Frame(120);
  EXPECT_EQ(Camera::main()->transform().position(), cameraAt);
  EXPECT_EQ(Camera::main()->transform().rotation(), cameraTurn);
}

}  // namespace
}  // namespace zen::testing

namespace zen::testing {
namespace {

// The level's own pointer: the camera's tracker and the pointer on the in-level canvas.
TEST_F(HostileFireTest, TheLevelsPointerIsDrawnWhereTheTrackerPointsAtTheEnemy) {
  StartLevel(3);  // the first planet with the enemy
  // Gives the tracker a few frames to find the enemy and the pointer time to publish itself in the
  // static; both are asserted before use.
  Frame(5);
  auto* tracker = Camera::main()->GetComponent<TrackerScript>();
  ASSERT_NE(tracker, nullptr);
  ASSERT_TRUE(tracker->tracking) << "the enemy was found by name";
  ASSERT_TRUE(UkazatelNaVraga::obshijUkazatel);
  Frame();
  // The expected point is read after the frame, so camera, tracker and pointer all belong to the
  // same moment. The centre of the pointer's rectangle may be one pixel off.
  Vec3 expected = Camera::main()->WorldToScreenPoint(tracker->sfera->position());
  Rect r = UkazatelNaVraga::obshijUkazatel->rectTransform().screenRect();
  EXPECT_NEAR(r.x + r.width / 2, expected.x, 1.0f);
  EXPECT_NEAR(r.y + r.height / 2, expected.y, 1.0f);
  EXPECT_TRUE(UkazatelNaVraga::obshijUkazatel->gameObject().activeInHierarchy());
}

}  // namespace
}  // namespace zen::testing
