// Sphere-overlap and ray queries: layer masks, triggers, shapes, scale, and seeing what
// was created or moved in the same frame.
#include <gtest/gtest.h>

#include "engine/physics/geometry.h"
#include "world_fixture.h"

namespace zen::testing {
namespace {

using Names_ = std::vector<std::string>;

// A mask has one bit per layer, so layer 4 is 1 << 4. The query touches both near spheres, which
// leaves the mask alone to decide between them; "far" stays out even with all layers on.
TEST_F(PhysicsTest, OverlapSphereRespectsTheLayerMask) {
  Sphere("default", Vec3(0), 1, 0);
  Sphere("water", Vec3(1, 0, 0), 1, 4);
  Sphere("far", Vec3(50, 0, 0), 1, 0);
  struct Case {
    int mask;
    Names_ expected;
  } cases[] = {
      {1, {"default"}},
      {1 << 4, {"water"}},
      {1 | 1 << 4, {"default", "water"}},
      {kAllLayers, {"default", "water"}},
      {1 << 7, {}},
      {0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0.5f, 0, 0), 1, c.mask)), c.expected) << c.mask;
}

// No step runs between the changes and the queries, so each query has to pick up pending changes
// by itself. The query reaches from y 51 up to y 59.
TEST_F(PhysicsTest, OverlapSphereSeesWhatThisFrameCreatedOrMoved) {
  Frames(1);
  Sphere("a", Vec3(0, 51, 0), 0.5f);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0, 51, 0), 8, 1)), Names_{"a"}) << "created just now";
  SphereCollider* b = Sphere("b", Vec3(100, 0, 0), 0.5f);
  b->transform().SetPosition(Vec3(0, 55, 0));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0, 51, 0), 8, 1)), (Names_{"a", "b"})) << "moved just now";
  // With radius 0.1 at y 59.5 the lowest point is 59.4, just out of reach. The old radius of 0.5
  // would bring it down to 59, so a stale size could show up here.
  b->SetRadius(0.1f);
  b->transform().SetPosition(Vec3(0, 59.5f, 0));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0, 51, 0), 8, 1)), Names_{"a"}) << "shrunk just now";
  b->SetEnabled(false);
  // The radius changes while the collider is disabled. At 5 it reaches down to y 54.5, so only
  // being disabled hides it now, and enabling it must bring it back with the new size.
  b->SetRadius(5);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0, 51, 0), 8, 1)), Names_{"a"}) << "disabled";
  b->SetEnabled(true);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0, 51, 0), 8, 1)), (Names_{"a", "b"})) << "enabled again";
  // Asking again with nothing changed must give the same answer, in case the first query used up
  // the pending changes.
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0, 51, 0), 8, 1)), (Names_{"a", "b"})) << "nothing moved";
  b->transform().SetPosition(Vec3(0, 100, 0));
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0, 51, 0), 8, 1)), Names_{"a"}) << "moved between two queries";
}

// The global switch decides only for queries that do not say how to treat triggers. An explicit
// Ignore or Collide wins over it, whichever way it is set.
TEST_F(PhysicsTest, TriggerHandlingOfQueries) {
  Sphere("solid", Vec3(0), 1);
  Sphere("trigger", Vec3(0.5f, 0, 0), 1, 0, true);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0), 1)), (Names_{"solid", "trigger"})) << "by default triggers count";
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0), 1, kAllLayers, QueryTriggerInteraction::Ignore)), Names_{"solid"});
  Physics::SetQueriesHitTriggers(false);
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0), 1)), Names_{"solid"});
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(0), 1, kAllLayers, QueryTriggerInteraction::Collide)),
            (Names_{"solid", "trigger"}));
}

// Each shape gets a probe just inside and one just outside, at points where ignoring rotation,
// scale or centre would give another answer. For the box, x 1.3 is inside only because it is
// turned: unturned, its face would be at 1.0.
TEST_F(PhysicsTest, OverlapFollowsEachShapeAndTheObjectsScale) {
  auto* box = Shape<BoxCollider>("box", Vec3(0));
  box->SetSize(Vec3(2, 2, 2));
  box->transform().SetRotation(Euler(0, 45, 0));
  auto* capsule = Shape<CapsuleCollider>("capsule", Vec3(10, 0, 0));
  // The height includes the round caps, so the tips are at y 2 and -2: a probe of 0.1 at 1.9
  // touches, and one at 2.2 stops at 2.1.
  capsule->SetHeight(4);  // along y: segment from y -1.5 to 1.5, radius 0.5
  auto* scaled = Sphere("scaled", Vec3(20, 0, 0), 0.5f);
  // The probes lie along x, where the scale is only 1. A hit near x 22 therefore shows that the
  // sphere stays round and takes its radius from the y scale.
  scaled->transform().SetLocalScale(Vec3(1, 4, 2));  // radius grows with the largest axis
  auto* offset = Sphere("offset", Vec3(30, 0, 0), 0.5f);
  // The centre is an offset from the object, so the sphere is at y 3 and nothing is left to hit at
  // the object's own position.
  offset->SetCenter(Vec3(0, 3, 0));
  struct Case {
    Vec3 at;
    float r;
    Names_ expected;
  } cases[] = {
      {Vec3(1.3f, 0, 0), 0.1f, {"box"}},  // inside the turned box's corner (reaches 1.41)
      {Vec3(1.1f, 0, 1.1f), 0.05f, {}},   // beyond its face (at 1.0 along the diagonal)
      {Vec3(10, 1.9f, 0), 0.1f, {"capsule"}},
      {Vec3(10, 2.2f, 0), 0.1f, {}},
      {Vec3(10.7f, 0, 0), 0.25f, {"capsule"}},
      {Vec3(22.04f, 0, 0), 0.05f, {"scaled"}},  // radius 0.5 * 4
      {Vec3(22.2f, 0, 0), 0.05f, {}},
      {Vec3(30, 3, 0), 0.1f, {"offset"}},
      {Vec3(30, 0, 0), 0.1f, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names(Physics::OverlapSphere(c.at, c.r)), c.expected) << c.at.x << "," << c.at.y << "," << c.at.z;
}

// The sheet has no thickness. A sphere at y 0.2 with radius 0.3 crosses it, while one at y 1 ends
// 0.7 above it.
TEST_F(PhysicsTest, MeshCollidersAnswerQueries) {
  auto* mesh = Shape<MeshCollider>("ground", Vec3(0));
  // Two triangles making a 10 x 10 square at y = 0.
  mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
  EXPECT_EQ(Names(Physics::OverlapSphere(Vec3(1, 0.2f, 1), 0.3f)), Names_{"ground"});
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(1, 1, 1), 0.3f).empty());
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(1, 10, 1), vec3::down, hit));
  EXPECT_NEAR(hit.distance, 10, 1e-3f);
  EXPECT_NEAR(hit.point.y, 0, 1e-3f);
  EXPECT_EQ(hit.collider, mesh);
  // Only the size is checked, so the normal may point to either side of the sheet.
  EXPECT_NEAR(std::abs(hit.normal.y), 1, 1e-3f);
}

// Four colliders stand in line along z, with near faces at 1 (ignored), 2.5, 5.5 and 9 (wall).
// Each mask makes a different one the first that counts, so a hit must be the nearest among the
// allowed layers and not the nearest of all.
TEST_F(PhysicsTest, RaycastHitsTheNearestColliderInTheMask) {
  Sphere("near-other-layer", Vec3(0, 0, 3), 0.5f, 5);
  auto* mid = Sphere("mid", Vec3(0, 0, 6), 0.5f, 0);
  auto* wall = Shape<BoxCollider>("wall", Vec3(0, 0, 10), 1);
  wall->SetSize(Vec3(4, 4, 2));
  Sphere("ignored", Vec3(0, 0, 1.5f), 0.5f, kIgnoreRaycastLayer);
  struct Case {
    int mask;
    float maxDistance;
    const char* expected;  // nullptr: no hit
    float distance;
  } cases[] = {
      {kDefaultRaycastLayers, kInfinity, "near-other-layer", 2.5f},
      {1, kInfinity, "mid", 5.5f},
      {1 << 1, kInfinity, "wall", 9.0f},
      {1, 5.0f, nullptr, 0},
      {1 << 9, kInfinity, nullptr, 0},
      {kAllLayers, kInfinity, "ignored", 1.0f},
  };
  for (const auto& c : cases) {
    RaycastHit hit;
    bool found = Physics::Raycast(Vec3(0), vec3::forward, hit, c.maxDistance, c.mask);
    ASSERT_EQ(found, c.expected != nullptr) << c.mask;
    // After a miss there is no collider to look at, so the checks on the hit are skipped.
    if (!found) continue;
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
    // The normal faces back toward the ray's origin.
    EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
  }
  auto all = Physics::RaycastAll(Vec3(0), vec3::forward, kInfinity, 1 | 1 << 1);
  ASSERT_EQ(all.size(), 2u);
  // The results are expected in order of distance, nearest first.
  EXPECT_EQ(all[0].collider, mid);
  EXPECT_EQ(all[1].collider, wall);
  RaycastHit hit;
  // Cast from the far side, the line meets the wall's back face at 10 + 1 = 11, which shows that
  // it runs from the first point to the second.
  EXPECT_TRUE(Physics::Linecast(Vec3(0, 0, 20), Vec3(0, 0, 0), hit, 1 << 1));
  EXPECT_NEAR(hit.point.z, 11, 1e-4f);
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), hit)) << "no direction";
}

// A ray that starts inside a sphere must not report the surface it leaves through. From the
// planet's centre it goes on to the moon; from y 60, outside, the same planet is hit at its
// surface, y 50.
TEST_F(PhysicsTest, RaysStartingInsideAColliderPassThroughIt) {
  Sphere("planet", Vec3(0), 50);
  Sphere("moon", Vec3(0, 80, 0), 5);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Vec3(0), vec3::up, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "moon");
  ASSERT_TRUE(Physics::Raycast(Vec3(0, 60, 0), vec3::down, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "planet");
  EXPECT_NEAR(hit.point.y, 50, 1e-3f);
}

// Calls the geometry functions directly, with no world or fixture. The box spans -1 to 1 on each
// axis; the capsule's segment runs from y -1 to 1 with radius 0.5, so its tips are at 1.5 and
// -1.5.
TEST(PhysicsGeometry, RayAgainstBoxesAndCapsules) {
  float t;
  Vec3 n;
  struct Case {
    Vec3 origin, dir;
    bool box, capsule;
    float tBox, tCapsule;
  } cases[] = {
      {{-5, 0, 0}, {1, 0, 0}, true, true, 4, 4.5f},     // straight at both
      {{0, -5, 0}, {0, 1, 0}, true, true, 4, 3.5f},     // along the capsule's axis: its cap
      {{-5, 0.9f, 0}, {1, 0, 0}, true, true, 4, 4.5f},  // the capsule's side
      {{-5, 3, 0}, {1, 0, 0}, false, false, 0, 0},      // above both
      {{0, 0, 0}, {1, 0, 0}, false, false, 0, 0},       // from inside
      {{-5, 0, 0}, {-1, 0, 0}, false, false, 0, 0},     // pointing away
  };
  for (const auto& c : cases) {
    // With a direction of length 1, t is a distance: from x -5 the box face at -1 is 4 away and
    // the capsule's side at -0.5 is 4.5 away.
    Vec3 d = Normalized(c.dir);
    EXPECT_EQ(geometry::RayBox(c.origin, d, 100, Vec3(0), Identity(), Vec3(1), t, n), c.box) << c.origin.y;
    // The distance is compared only where a hit is expected, as it has no meaning after a miss.
    if (c.box) {
      EXPECT_NEAR(t, c.tBox, 1e-4f);
    }
    EXPECT_EQ(geometry::RayCapsule(c.origin, d, 100, Vec3(0, -1, 0), Vec3(0, 1, 0), 0.5f, t, n), c.capsule)
        << c.origin.y;
    if (c.capsule) {
      EXPECT_NEAR(t, c.tCapsule, 1e-4f);
    }
  }
}

// The test is a coarse one on bounding boxes, so true means "may hit". The box starting at (0.9,
// 0.9, 0.9) is about 1.56 from the ship's centre, outside the sphere of radius 1 but within its
// bounds, and still counts.
TEST_F(PhysicsTest, MayHitBoxSeesOnlyCollidersOnTheMaskWhoseBoundsReachIn) {
  Sphere("ship", Vec3(0), 1, 10);
  Sphere("ground", Vec3(20, 0, 0), 1, 0);
  Sphere("zone", Vec3(-20, 0, 0), 1, 10, true);
  const auto ignore = QueryTriggerInteraction::Ignore, collide = QueryTriggerInteraction::Collide;
  struct Case {
    const char* name;
    Vec3 min, max;
    int mask;
    QueryTriggerInteraction triggers;
    bool expected;
  } cases[] = {
      {"box around the ship", Vec3(-0.5f), Vec3(0.5f), 1 << 10, ignore, true},
      {"box touching the ship's bounds only", Vec3(0.9f), Vec3(2), 1 << 10, ignore, true},
      {"ship off the mask", Vec3(-0.5f), Vec3(0.5f), 1, ignore, false},
      {"nothing there", Vec3(5), Vec3(6), kAllLayers, ignore, false},
      {"collider on another layer", Vec3(19, -1, -1), Vec3(21, 1, 1), 1 << 10, ignore, false},
      {"trigger ignored", Vec3(-21, -1, -1), Vec3(-19, 1, 1), 1 << 10, ignore, false},
      {"trigger asked for", Vec3(-21, -1, -1), Vec3(-19, 1, 1), 1 << 10, collide, true},
  };
  for (const auto& c : cases) EXPECT_EQ(Physics::MayHitBox(c.min, c.max, c.mask, c.triggers), c.expected) << c.name;
  // A collider moved this frame is seen where it is now.
  Sphere("late", Vec3(100, 0, 0), 0.5f, 10)->transform().SetPosition(Vec3(5.5f));
  // The same box was empty in the "nothing there" case; the sphere moved to 5.5 now fills it,
  // without a step in between.
  EXPECT_TRUE(Physics::MayHitBox(Vec3(5), Vec3(6), 1 << 10, ignore));
}

}  // namespace
}  // namespace zen::testing
