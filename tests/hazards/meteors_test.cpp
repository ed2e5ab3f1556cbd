// Meteors on a real planet: a meteor ends at its first contact, whatever it hits, in an
// explosion where it was; the manager's count follows; portals open by the shared draw.
#include "gameplay/meteors.h"

#include <gtest/gtest.h>

#include <functional>

#include "audio/players.h"
#include "engine/core/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "gameplay/gravity.h"
#include "gameplay/level_fixture.h"
#include "gameplay/spheres.h"
#include "hazard_fixture.h"

namespace zen::testing {
namespace {

// Works on a started level because meteors need its manager, planet and ship. The tests spawn
// their own meteors and keep the manager's count in step by hand.
class MeteorTest : public LevelTest {
 protected:
  void SetUp() override {
    StartLevel(0);  // a planet without meteors of its own
    Ship()->GetComponent<VT_CharacterController>()->moveSpeed = 0;
    Destroy(SceneObject::Find("vraj"));  // its fire would end the ship
    // Kept because the ship may be destroyed during a test: ClearPoint still needs its position
    // for the cases that come after the one that wrecks it.
    shipAt = Ship()->transform().position();
    Frame(30);
  }
  GameplayManager& Manager() { return *GameplayManager::instance; }
  // Clones the meteor template as the manager's routine does, at `point` on the spawn shell.
  SceneObject* Spawn(const Vec3& point) {
    auto meteor = Resources::Load<Template>("_Zenthos/Meteor");
    SceneObject* m = Instantiate(*meteor, point, Manager().transform().rotation(), &Manager().transform());
    m->transform().LookAt(Manager().planetPosition);
    // LookAt aims the forward axis at the planet; this quarter turn then brings the up axis to
    // point away from it.
    m->transform().Rotate(Vec3(-90, 0, 0), Space::Self);
    // The manager's own routine is not what made this meteor, so it is counted here. The end of a
    // meteor takes one off, and without this line the count would drift below the truth.
    ++Manager().currentMeteorsOnLevel;
    return m;
  }
  static SceneObject* Rock(SceneObject* meteor) { return &meteor->transform().Find("Rock")->gameObject(); }
  // Sets the body and the transform together, since the tests read the transform again before the
  // next frame has run.
  static void Put(SceneObject* rock, const Vec3& at) {
    rock->GetComponent<RigidBody>()->SetPosition(at);
    rock->transform().SetPosition(at);
  }
  // A point of the spawn shell clear of layer 0, away from the ship.
  Vec3 ClearPoint() {
    Vec3 away = -Normalized(shipAt);
    for (int k = 0; k < 200; ++k) {
      // Starts opposite the ship and strays by at most 0.6 before being scaled back to the shell,
      // so the point stays within about 37 degrees of the far side.
      Vec3 p = Normalized(away + Random::insideUnitSphere() * 0.6f) * Manager().radiusPlanet;
      // The mask 1 selects layer 0 alone.
      if (!Physics::CheckSphere(p, 6.0f, 1)) return p;
    }
    // Marks the test as failed but still returns a usable point, so the caller can finish.
    ADD_FAILURE() << "no clear point";
    return away * Manager().radiusPlanet;
  }
  Vec3 shipAt{0};
  std::vector<SceneObject*> Explosions() {
    std::vector<SceneObject*> out;
    // Destroyed objects may still be in the engine's list, so the name alone is not enough.
    for (auto& go : engine.objects())
      if (go->name() == "MeteorExplosion" && go->IsAlive()) out.push_back(go.get());
    return out;
  }
};

TEST_F(MeteorTest, AMeteorEndsAtItsFirstContactWhateverItHits) {
  // `meteors` is both the number spawned and the number that must be gone at the end; the pair
  // that hits each other therefore counts as two.
  struct Case {
    const char* what;
    int meteors;
    // Places the rocks for the contact; none: they fall to the ground.
    std::function<void(std::vector<SceneObject*>&)> place;
  };
  const Case cases[] = {
      {"the planet", 1, nullptr},
      {"the ship", 1,
       [this](std::vector<SceneObject*>& rocks) {
         Vec3 ship = Ship()->transform().position();
         Put(rocks[0], ship + Normalized(ship) * 1.8f);
       }},
      {"a sphere", 1,
       [this](std::vector<SceneObject*>& rocks) {
         // Takes the first sphere that still has its graphic and puts the rock 2.5 units further
         // out from the origin.
         for (auto& go : engine.objects())
           if (auto* s = go->GetComponent<ZenthoFuelScript>(); s && s->graphic()) {
             Put(rocks[0], s->transform().position() + Normalized(s->transform().position()) * 2.5f);
             return;
           }
       }},
      {"another meteor", 2,
       [](std::vector<SceneObject*>& rocks) {
         Put(rocks[1], rocks[0]->transform().position() + rocks[0]->transform().right() * 2.4f);
       }},
  };
  // The order matters: the ship is wrecked in the second case, so the later ones must not ask for
  // it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 point = ClearPoint();
    std::vector<SceneObject*> rocks;
    std::vector<Ref<SceneObject>> alive;
    for (int m = 0; m < c.meteors; ++m) {
      rocks.push_back(Rock(Spawn(m == 0 ? point : ClearPoint())));
      alive.emplace_back(rocks.back());
    }
    if (c.place) c.place(rocks);
    const int countBefore = Manager().currentMeteorsOnLevel;
    const size_t blastsBefore = Explosions().size();
    // Where each rock was before the frame. Once it is destroyed it can't be asked, so the
    // explosion is compared with this.
    std::vector<Vec3> last(rocks.size());
    int gone = 0;
    for (int f = 0; f < 60 * 6 && gone < c.meteors; ++f) {
      for (size_t r = 0; r < alive.size(); ++r)
        if (alive[r]) last[r] = alive[r]->transform().position();
      Frame();
      int now = 0;
      for (auto& a : alive) now += a ? 0 : 1;
      // The checks below run only on a frame in which another rock went. Two rocks that hit each
      // other may go in the same frame, so `now` can rise by two.
      if (now == gone) continue;
      // The frame that saw the contact destroyed the rock and left its explosion.
      auto blasts = Explosions();
      EXPECT_EQ(blasts.size(), blastsBefore + static_cast<size_t>(now));
      for (size_t r = 0; r < alive.size(); ++r) {
        if (alive[r]) continue;
        float nearest = 1e9f;
        for (SceneObject* b : blasts) nearest = std::min(nearest, glm::distance(b->transform().position(), last[r]));
        EXPECT_LT(nearest, 0.5f) << "the explosion is where the rock was";
      }
      gone = now;
    }
    // Also catches the loop running out: a rock that met nothing within six seconds leaves `gone`
    // too low.
    EXPECT_EQ(gone, c.meteors);
    EXPECT_EQ(Manager().currentMeteorsOnLevel, countBefore - c.meteors);
    if (std::string(c.what) == "the ship") {
      EXPECT_EQ(Ship(), nullptr) << "a rock is hard ground for the ship";
      EXPECT_NE(SceneObject::FindWithTag("destroy"), nullptr);
    }
  }
  // Each explosion lasts six seconds.
  Frame(60 * 6 + 5);
  EXPECT_TRUE(Explosions().empty());
}

TEST_F(MeteorTest, AMeteorThatOutlivesItsTemplateWithoutAContactLeavesTheCount) {
  SceneObject* rock = Rock(Spawn(ClearPoint()));
  // With its script off the rock neither falls nor handles a contact, so only the end of the whole
  // template can remove it.
  rock->GetComponent<ZenthosMeteor>()->SetEnabled(false);  // it hangs in the sky
  Ref<SceneObject> alive(rock);
  const int count = Manager().currentMeteorsOnLevel;
  Frame(60 * 7 + 5);
  EXPECT_FALSE(alive);
  EXPECT_EQ(Manager().currentMeteorsOnLevel, count - 1);
  EXPECT_TRUE(Explosions().empty()) << "no contact, no explosion";
}

TEST_F(MeteorTest, ExplosionsAreHeardNearTheCameraOnly) {
  // Identifies the sound by its clip name and checks each pointer before using it, as an object
  // may have no audio component or no source yet.
  auto explosionsPlaying = [&] {
    int n = 0;
    for (auto& go : engine.objects())
      if (auto* s = go->GetComponent<Vantrel::Audio::AudioSourceObject>();
          s && s->source() && s->source()->isPlaying() && s->source()->clip->name() == "explosion")
        ++n;
    return n;
  };
  Vec3 camera = Camera::main()->transform().position();
  // One rock starts on the camera's side of the planet and one on the opposite side, so the two
  // contacts differ in their distance to the listener.
  SceneObject* near = Rock(Spawn(Normalized(camera) * Manager().radiusPlanet));
  SceneObject* far = Rock(Spawn(-Normalized(camera) * Manager().radiusPlanet));
  Put(far, far->transform().position());
  Put(near, camera + Camera::main()->transform().forward() * 12.0f);
  SceneObject* other = Rock(Spawn(ClearPoint()));
  // Two rocks 1.5 units apart touch at once. Both end, which is why two explosions are expected to
  // play three frames later.
  Put(other, near->transform().position() + Vec3(0, 1.5f, 0));  // the near rock hits this one
  Ref<SceneObject> farRock(far);
  Frame(3);
  EXPECT_EQ(explosionsPlaying(), 2) << "the two rocks in front of the camera";
  EXPECT_TRUE(farRock) << "the far one is still falling";
  int before = 0;
  for (int f = 0; f < 60 * 6 && farRock; ++f) {
    // Sampled just before each frame, so after the loop it holds the count from before the far
    // rock ended. Sounds may run out in that same frame, hence the check for no increase instead
    // of equality.
    before = explosionsPlaying();
    Frame();
  }
  ASSERT_FALSE(farRock);
  EXPECT_LE(explosionsPlaying(), before) << "the far side of the planet is out of earshot";
}

TEST_F(MeteorTest, TenOpenPortalsHoldTheOthersUntilTheManagersNextFrame) {
  auto dropped = MakeTemplate(R"({"name":"Dropped","components":[]})");
  struct Portal {
    Meteor* opener;
    Ref<SceneObject> portal;
  };
  std::vector<Portal> portals;
  // Wires one portal to one opener. The portal is made inactive before its component is added, so
  // nothing is released until an opener switches it on.
  auto make = [&](int number) {
    SceneObject* point = SceneObject::Create("point");
    point->transform().SetPosition(Vec3(0, 300, 0));
    SceneObject* portal = SceneObject::Create("portal");
    portal->SetActive(false);
    auto* v = portal->AddComponent<VertexOnDestr>();
    v->meteor = dropped;
    v->spawnmeteorpoint = Ref<Transform>(&point->transform());
    auto* opener = SceneObject::Create("opener")->AddComponent<Meteor>();
    opener->meteorNumber = number;
    opener->meteorportal = Ref<SceneObject>(portal);
    portals.push_back({opener, Ref<SceneObject>(portal)});
  };
  // Eleven openers share number 0, one more than the limit, so exactly one has to wait.
  for (int k = 0; k < 11; ++k) make(0);
  make(3);  // never drawn: the shared draw stays 0
  ASSERT_EQ(GameplayManager::periodspawntime, 0);
  // The count is static and may hold a value from earlier, which would let fewer than ten portals
  // open.
  Meteor::timerMeteors = 0;
  auto openCount = [&] {
    int n = 0;
    for (auto& p : portals) n += p.portal->activeSelf() ? 1 : 0;
    return n;
  };
  auto droppedCount = [&] {
    int n = 0;
    for (auto& go : engine.objects()) n += go->name() == "Dropped" ? 1 : 0;
    return n;
  };
  Frame();
  EXPECT_EQ(Meteor::timerMeteors, 10);
  EXPECT_EQ(openCount(), 10);
  EXPECT_FALSE(portals[10].portal->activeSelf()) << "the eleventh waits";
  EXPECT_EQ(droppedCount(), 10) << "each portal released one meteor as it opened";
  Frame();
  EXPECT_TRUE(portals[10].portal->activeSelf()) << "the manager reset the count at its next frame";
  // Only the eleventh portal is counted after the reset; the ten that are already open do not add
  // themselves again.
  EXPECT_EQ(Meteor::timerMeteors, 1);
  Frame(30);
  EXPECT_FALSE(portals[11].portal->activeSelf());

  // Closing a portal takes it off the count; opening it again releases another meteor.
  portals[0].portal->SetActive(false);
  // The count goes from 1 to 0, although this portal was opened before the reset. Its opener then
  // finds room and opens it again, which makes 10 + 1 + 1 = 12 released meteors.
  EXPECT_EQ(Meteor::timerMeteors, 0);
  Frame();
  EXPECT_TRUE(portals[0].portal->activeSelf());
  EXPECT_EQ(droppedCount(), 12);
}

TEST_F(MeteorTest, ADroppedMeteorFallsUnderItsOwnAttractor) {
  SceneObject* world = SceneObject::Create("small world");
  // Far from the level's planet, so that a drop which took the wrong attractor would head
  // somewhere else and miss the distance checks.
  world->transform().SetPosition(Vec3(500, 0, 0));
  auto* attractor = world->AddComponent<GravityAttractor>();
  // A negative value pulls towards the attractor, as the shrinking distance at the end confirms.
  attractor->gravity = -20;
  auto* dropper = world->AddComponent<MeteorScript>();
  dropper->meteor = MakeTemplate(R"({"name":"Drop","components":[{"type":"RigidBody","useGravity":false},
    {"type":"SphereCollider","radius":1},{"type":"GravityBody"}]})");
  Frame();
  // Gives null when there is no such child, so the assertion can report it before anything is read
  // through the pointer.
  SceneObject* drop = world->transform().Find("Drop") ? &world->transform().Find("Drop")->gameObject() : nullptr;
  ASSERT_NE(drop, nullptr) << "the meteor is a child of the dropper";
  EXPECT_NEAR(glm::distance(drop->transform().position(), Vec3(500, 80, 0)), 0.0f, 0.5f);
  EXPECT_EQ(drop->GetComponent<GravityBody>()->attractor.get(), attractor) << "not the planet's";
  // Measured after the first frame, so the last check covers exactly the 60 frames of falling that
  // follow.
  float before = glm::distance(drop->transform().position(), Vec3(500, 0, 0));
  Frame(60);
  EXPECT_LT(glm::distance(drop->transform().position(), Vec3(500, 0, 0)), before - 2.0f);
}

}  // namespace
}  // namespace zen::testing
