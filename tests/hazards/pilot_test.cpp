// The built-in pilot turns away from a meteor about to fall on its path and from the
// enemy's fire ahead of it, to the side away from the threat.
#include "gameplay/pilot.h"

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/enemy.h"
#include "gameplay/level_fixture.h"

namespace zen::testing {
namespace {

class PilotTest : public LevelTest {
 protected:
  void SetUp() override {
    StartLevel(0);
    Destroy(SceneObject::Find("vraj"));
    pilot = SceneObject::Create("pilot")->AddComponent<Pilot>();
    Frame(20);
  }
  // Moves `go` (and its body) to the ship's local point `local`, turned by `rotation`
  // relative to the ship.
  void PlaceNearShip(SceneObject* go, const Vec3& local, const Quat& rotation) {
    const Transform& ship = Ship()->transform();
    Vec3 at = ship.TransformPoint(local);
    go->transform().SetPositionAndRotation(at, ship.rotation() * rotation);
    if (auto* rb = go->GetComponent<RigidBody>()) rb->SetPosition(at);
  }
  Pilot* pilot = nullptr;
};

TEST_F(PilotTest, TurnsAwayFromAMeteorFallingOnItsPath) {
  auto meteor = Resources::Load<Template>("_Zenthos/Meteor");
  SceneObject* m = Instantiate(*meteor, Vec3(0, 900, 0), Identity());
  SceneObject* rock = &m->transform().Find("Rock")->gameObject();
  Frame();  // the rock has taken its heading
  const float speed = Ship()->GetComponent<VT_CharacterController>()->moveSpeed;
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    // Half a second ahead, falling straight down onto the ship's line from 2.5 units up.
    PlaceNearShip(rock, Vec3(side * 1.0f, 2.5f, speed * 0.5f), AngleAxis(90, vec3::right));
    EXPECT_EQ(pilot->Decide(), side > 0 ? -1 : 1);
  }
}

TEST_F(PilotTest, TurnsAwayFromTheEnemysFireAhead) {
  SceneObject* enemy = Instantiate(*Resources::Load<Template>("_Zenthos/Enemy"), Vec3(0, 900, 0), Identity());
  enemy->GetComponent<EnemyController>()->moveSpeed = 0;
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    // Facing the ship from 14 units ahead, a little to one side: its flames reach the path.
    PlaceNearShip(enemy, Vec3(side * 2.0f, 0, 14), AngleAxis(180, vec3::up));
    Frame();
    EXPECT_EQ(pilot->Decide(), side > 0 ? -1 : 1);
  }
}

}  // namespace
}  // namespace zen::testing
