// Transform placement and the rotation conventions (left-handed, Euler z-x-y in degrees).
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace zen::testing {
namespace {

// Checks placement and rotation component by component within 1e-4, because float rotations seldom
// land on exact values. One test fixes the turning directions on plain vectors, and the others
// rely on them with objects in an engine: parenting, detaching, orbiting and turning. Later steps
// start from the pose that earlier ones left, so their order matters.
void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST(Rotation, ConventionsOfTheEngine) {
  ExpectNear(Euler(0, 90, 0) * vec3::forward, vec3::right, "+y turns forward to the right");
  ExpectNear(Euler(90, 0, 0) * vec3::forward, vec3::down, "+x tips forward down");
  ExpectNear(Euler(0, 0, 90) * vec3::right, vec3::up, "+z turns right to up");
  ExpectNear(LookRotation(vec3::right) * vec3::forward, vec3::right, "look rotation points +z");
  // Angles must come back in the 0 to 360 form: 350 may not return as -10.
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(80, 200, 300), Vec3(0, 0, 0), Vec3(350, 10, 5)})
    ExpectNear(EulerAngles(Euler(e)), e, "Euler angles round trip");
  ExpectNear(Normalized(Vec3(1e-6f, 0, 0)), Vec3(0), "tiny vectors normalise to zero");
}

TEST_F(EngineTest, ParentingKeepsOrDropsWorldPlacement) {
  Transform& parent = SceneObject::Create("p")->transform();
  parent.SetPosition(Vec3(10, 0, 0));
  parent.SetRotation(Euler(0, 90, 0));
  parent.SetLocalScale(Vec3(2));
  Transform& kept = SceneObject::Create("kept")->transform();
  kept.SetPosition(Vec3(10, 0, 4));
  kept.SetParent(&parent, true);
  ExpectNear(kept.position(), Vec3(10, 0, 4), "world position kept");
  // The world offset from the parent is (0, 0, 4). The parent's 90 degree turn maps local -x to
  // world +z and its scale of 2 halves the distance, which gives -2 on x.
  ExpectNear(kept.localPosition(), Vec3(-2, 0, 0), "local position recomputed");
  Transform& moved = SceneObject::Create("moved")->transform();
  moved.SetLocalPosition(Vec3(0, 0, 1));
  moved.SetParent(&parent, false);
  // Local (0, 0, 1) is scaled to 2, turned onto +x and added to the parent's 10, giving 12.
  ExpectNear(moved.position(), Vec3(12, 0, 0), "local placement kept");
  ExpectNear(parent.TransformPoint(Vec3(0, 0, 1)), Vec3(12, 0, 0), "transform point");
  ExpectNear(parent.InverseTransformPoint(Vec3(12, 0, 0)), Vec3(0, 0, 1), "inverse transform point");
  ExpectNear(parent.TransformDirection(vec3::forward), vec3::right, "directions ignore scale");
  // The object is already a child of this parent, so the call would close a loop.
  EXPECT_THROW(parent.SetParent(&kept), std::invalid_argument);
  parent.DetachChildren();
  EXPECT_EQ(parent.childCount(), 0u);
  ExpectNear(kept.position(), Vec3(10, 0, 4), "detached in place");
}

TEST_F(EngineTest, RotateAroundAndLookAt) {
  Transform& t = SceneObject::Create("t")->transform();
  t.SetPosition(Vec3(0, 0, 5));
  t.RotateAround(Vec3(0), vec3::up, 90);
  ExpectNear(t.position(), Vec3(5, 0, 0), "orbit");
  ExpectNear(t.forward(), vec3::right, "turned with the orbit");
  t.LookAt(Vec3(0), vec3::up);
  ExpectNear(t.forward(), vec3::left, "looks at the origin");
  t.Rotate(Vec3(0, 90, 0), Space::Self);
  // Facing left is a turn of -90 about y, so another +90 brings it back to forward.
  ExpectNear(t.forward(), vec3::forward, "own-axis turn");
  t.SetRotation(Identity());
  t.Rotate(vec3::right, 90, Space::World);
  // Turning +90 about x tips forward down, and the same turn carries up to forward.
  ExpectNear(t.up(), vec3::forward, "world-axis turn");
}

}  // namespace
}  // namespace zen::testing
