// The sim commands' loss watch names the hazard nearest the ship: a meteor or the enemy by
// its position, a worm by its body, which hangs from its root down to its buried foot.
#include "app/loss_watch.h"

#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/core/template.h"
#include "gameplay/level_fixture.h"

namespace zen::testing {
namespace {

class LossWatchTest : public LevelTest {
 protected:
  void SetUp() override {
    StartLevel(0);
    Destroy(SceneObject::Find("vraj"));
    Frame();
  }
  // Clones `name` at `height` above the ship along its up axis, standing upright there.
  SceneObject* PlaceAboveShip(const char* name, float height) {
    const Transform& ship = Ship()->transform();
    return Instantiate(*Resources::Load<Template>(name), ship.position() + ship.up() * height, ship.rotation());
  }
};

TEST_F(LossWatchTest, NamesTheHazardWhoseBodyIsWithinReach) {
  struct Case {
    const char* hazard;
    float height;  // of the hazard's root above the ship
    const char* cause;
  };
  // A risen worm's root stands 10 units above the ground it came out of, its body below.
  for (const Case c : {Case{"_Zenthos/Worm", 10.0f, "worm"}, Case{"_Zenthos/Worm", 40.0f, "crash"},
                       Case{"_Zenthos/Meteor", 3.0f, "meteor"}, Case{"_Zenthos/Meteor", 20.0f, "crash"}}) {
    SCOPED_TRACE(std::string(c.hazard) + " at " + std::to_string(c.height));
    SceneObject* hazard = PlaceAboveShip(c.hazard, c.height);
    app::LossWatch watch;
    watch.AfterFrame();
    EXPECT_EQ(watch.Cause(1.0f), c.cause);
    // Out of reach at once: no frame runs between the cases, so a worm on the ship cannot
    // wreck it before the next case.
    hazard->transform().SetPosition(Vec3(1e4f));
    Destroy(hazard);
  }
}

}  // namespace
}  // namespace zen::testing
