// A planet level played headless: start, fuel drain, pickups through the real triggers,
// crash, win and take-off.
#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "gameplay/cameras.h"
#include "gameplay/gravity.h"
#include "gameplay/pilot.h"
#include "gameplay/spheres.h"
#include "level_fixture.h"
#include "save/save_file.h"

namespace zen::testing {
namespace {

using Vantrel::Save::RuntimeLevelManager;

// Plays real levels without a window and checks what the player would meet, from the first fuel
// value to the take-off after a win. The tests start a level through the fixture, place the ship
// with Teleport and let frames run so that the triggers and the physics react by themselves.
// Results come back through the level's events, the score and fuel, and the static
// GameplayManager::instance. The planet's centre is the origin, so the length of a position is its
// height above the centre. Sixty frames make one second.
std::vector<ZenthoFuelScript*> Spheres(Engine& engine) {
  std::vector<ZenthoFuelScript*> out;
  for (auto& go : engine.objects())
    if (auto* s = go->GetComponent<ZenthoFuelScript>()) out.push_back(s);
  return out;
}

// The world centre of a sphere's trigger.
Vec3 TriggerCentre(ZenthoFuelScript* s) {
  // The trigger's centre is stored in the sphere's local space and may lie off its pivot, so it
  // goes through the transform before the ship is placed on it.
  return s->transform().TransformPoint(s->GetComponent<SphereCollider>()->center());
}

TEST_F(LevelTest, ALevelStartsWithItsFuelItsLimitAndItsSpawns) {
  // A negative value marks that no change has been heard yet, so later drain does not overwrite
  // the first one.
  float fuelAtStart = -1;
  // These steps repeat StartLevel by hand because the fuel handler must be subscribed before the
  // planet sets the starting fuel. After StartLevel returns, that first change is already over.
  SceneManager::LoadSceneAsync("_Gameplay");
  RuntimeLevelManager::Instance().StartNewLevel(0);
  level = RuntimeLevelManager::Instance().Current();
  level->OnFuelChange.Subscribe([&](float f) {
    if (fuelAtStart < 0) fuelAtStart = f;
  });
  for (int i = 0; i < 10 && !GameplayManager::instance; ++i) Frame();
  Frame();
  ASSERT_TRUE(GameplayManager::instance);
  EXPECT_EQ(fuelAtStart, static_cast<float>(GameplayManager::instance->start_level_energy));
  EXPECT_EQ(level->MaxFuelCount(), static_cast<float>(GameplayManager::instance->energiya_dlya_perhoda));
  EXPECT_NE(Ship(), nullptr);
  EXPECT_EQ(SceneObject::Find("vraj") != nullptr, static_cast<bool>(GameplayManager::instance->vrag))
      << "the enemy is cloned where the planet has one";
  EXPECT_NE(Camera::main(), nullptr);
  EXPECT_NE(SceneObject::Find("noremak"), nullptr) << "the camera target is named on creation";

  auto spheres = Spheres(engine);
  EXPECT_GT(spheres.size(), 30u);
  float radius = GameplayManager::instance->radiusPlanet;
  for (size_t a = 0; a < spheres.size(); ++a) {
    EXPECT_NEAR(glm::length(spheres[a]->transform().position()), radius, 1e-3f);
    EXPECT_LT(static_cast<int>(spheres[a]->fuelColor), 2) << "level 1 uses two colours";
    // Starting at a + 1 compares each pair once and keeps a sphere from being measured against
    // itself.
    for (size_t b = a + 1; b < spheres.size(); ++b)
      EXPECT_GE(glm::distance(spheres[a]->transform().position(), spheres[b]->transform().position()), 8.0f);
  }
  // Nothing to pick before the player can steer: the ship comes down in a clear patch (it has
  // flown a frame or two since).
  const Vec3 landing = Normalized(Ship()->transform().position()) * radius;
  // The one unit of slack covers the distance the ship has flown since it was placed.
  for (auto* sphere : spheres)
    EXPECT_GE(glm::distance(sphere->transform().position(), landing), GameplayManager::kShipClearance - 1.0f);
}

TEST_F(LevelTest, FuelDrainsByFrameTimeAndNotWhilePaused) {
  StartLevel(0);
  Ship()->GetComponent<VT_CharacterController>()->moveSpeed = 0;  // no pickups on the way
  int right = 0, wrong = 0;
  // Even a ship standing still may touch a sphere, so picks are counted and allowed for: one right
  // and two wrong picks shift the expected fuel by -10.
  level->OnPickUp.Subscribe([&](bool positive) { ++(positive ? right : wrong); });
  float before = level->Fuel();
  double t0 = Time::time();
  Frame(600);
  float elapsed = static_cast<float>(Time::time() - t0);
  float drain = GameplayManager::instance->fuelDrainSpeed;
  EXPECT_NEAR(level->Fuel(), before - elapsed * drain + 10.0f * (right - wrong), 1e-2f);

  RuntimeLevelManager::Instance().SetIsPaused(true);
  float paused = level->Fuel();
  Vec3 shipAt = Ship()->transform().position();
  Frame(300);
  // Exact equality is meant here: a paused level must not drain even a rounding error's worth.
  EXPECT_EQ(level->Fuel(), paused);
  EXPECT_EQ(Ship()->transform().position(), shipAt);
}

TEST_F(LevelTest, RightAndWrongPickupsGoThroughTheShipsTrigger) {
  StartLevel(0);
  auto* ship = Ship()->GetComponent<VT_CharacterController>();
  ship->moveSpeed = 0;
  Frame(30);
  // Finds a sphere that can still be picked, since a picked one has no graphic. The ship's colour
  // is read at the call, so a later call follows a colour change.
  auto pick = [&](bool sameColour) -> ZenthoFuelScript* {
    for (auto* s : Spheres(engine))
      if (s->graphic() && (s->fuelColor == ship->colorType) == sameColour) return s;
    return nullptr;
  };
  std::vector<bool> picks;
  level->OnPickUp.Subscribe([&](bool positive) { picks.push_back(positive); });

  ZenthoFuelScript* right = pick(true);
  ASSERT_NE(right, nullptr);
  int score = level->Score();
  float fuel = level->Fuel();
  Teleport(TriggerCentre(right));
  // The pick is not made by the teleport itself; the frames after it let the physics notice the
  // overlap.
  Frame(2);
  ASSERT_EQ(picks, std::vector<bool>{true});
  EXPECT_EQ(level->Score(), score + 100);
  // A right pick adds 10, and the two frames just run drain 2/60 of a second's worth.
  EXPECT_NEAR(level->Fuel(), fuel + 10.0f - 2 / 60.0f * GameplayManager::instance->fuelDrainSpeed, 1e-3f);
  EXPECT_EQ(right->graphic(), nullptr) << "a picked sphere hides";
  EXPECT_FALSE(right->GetComponent<SphereCollider>()->enabled());
  ColorType kept = right->fuelColor;

  Frame(3);  // any colour change of the ship has happened by now
  ZenthoFuelScript* wrong = pick(false);
  ASSERT_NE(wrong, nullptr);
  Teleport(TriggerCentre(wrong));
  Frame(2);
  ASSERT_EQ(picks, (std::vector<bool>{true, false}));
  EXPECT_EQ(level->Score(), score) << "a wrong pick costs the 100 points again";

  // The first sphere comes back after ten seconds of game time, with the same colour.
  Teleport(Vec3(0, 500, 0));
  // The pick lies 5 or 6 frames back, so this reaches about 595 frames, just short of the 600 that
  // make ten seconds. The 12 frames further down carry it past 600.
  Frame(10 * 60 - 10);
  EXPECT_EQ(right->graphic(), nullptr);
  Frame(12);
  EXPECT_NE(right->graphic(), nullptr);
  EXPECT_TRUE(right->GetComponent<SphereCollider>()->enabled());
  EXPECT_EQ(right->fuelColor, kept);
}

// The camera is cloned at the planet's centre: from its first frame it must already be
// outside the planet, behind the ship and looking at it.
TEST_F(LevelTest, TheFollowCameraStartsBehindTheShip) {
  StartLevel(0);
  Frame();
  const Transform& cam = Camera::main()->transform();
  const Vec3 ship = Ship()->transform().position();
  EXPECT_GT(glm::length(cam.position()), GameplayManager::instance->radiusPlanet);
  EXPECT_LT(glm::length(cam.position() - ship), 15.0f);
  // A dot product above 0.9 allows about 26 degrees off the line to the ship, and the 0.8 below
  // allows about 37 degrees of tilt.
  EXPECT_GT(glm::dot(cam.forward(), Normalized(ship - cam.position())), 0.9f) << "the ship is in view";
  EXPECT_GT(glm::dot(cam.up(), Normalized(ship)), 0.8f)
      << "upright over the planet, not rolled with a ship on its side";
}

TEST_F(LevelTest, ACrashIntoThePlanetLosesTheLevelOnceAndLeavesAWreck) {
  StartLevel(0);
  int finishes = 0;
  bool won = true;
  OnLevelFinish([&](const Vantrel::Save::LevelData& d) {
    ++finishes;
    won = d.isSucceeded;
  });
  // The crash destroys the ship, so it is held by a Ref, which turns false then; a raw pointer
  // would dangle.
  Ref<SceneObject> ship(Ship());
  // This is the direction from the planet's centre out through the ship. Scaled by a length
  // shorter than the radius, it gives a point straight below the ship.
  Vec3 down = Normalized(ship->transform().position());
  Teleport(down * (GameplayManager::instance->radiusPlanet - 2.5f));  // through the hover field into the ground
  Frame(3);
  EXPECT_FALSE(ship);
  EXPECT_EQ(finishes, 1);
  EXPECT_FALSE(won);
  SceneObject* wreck = SceneObject::FindWithTag("destroy");
  ASSERT_NE(wreck, nullptr);
  auto* cam = Camera::main()->GetComponent<camscript>();
  EXPECT_EQ(cam->target.get(), &wreck->transform()) << "the camera follows the wreck";
  // Two more seconds show that the wreck does not finish the level a second time.
  Frame(120);
  EXPECT_EQ(finishes, 1);
}

TEST_F(LevelTest, AWinBooksTheResultStopsMeteorsAndLiftsTheShip) {
  StartLevel(0);
  Frame(60);
  SceneObject* ship = Ship();
  float height = glm::length(ship->transform().position());
  // Switched on by hand so that the win has something to switch off.
  GameplayManager::instance->levelWithMeteors = true;
  // Filling the tank wins the level within this call: the checks below run before another frame
  // does.
  level->SetFuel(level->MaxFuelCount());
  EXPECT_FALSE(RuntimeLevelManager::Instance().Current()) << "the level manager finished the level";
  EXPECT_TRUE(GameplayManager::instance->naVzlet);
  EXPECT_FALSE(GameplayManager::instance->levelWithMeteors);
  ASSERT_NE(Vantrel::Save::SaveFile::Data(), nullptr);
  EXPECT_TRUE(Vantrel::Save::SaveFile::Data()->LevelData().Contains(0));
  Frame(120);
  EXPECT_GT(glm::length(ship->transform().position()), height + 10.0f) << "the ship climbs away";
  // With its gravity body off, the ship is no longer pulled back or turned while it climbs.
  EXPECT_FALSE(ship->GetComponent<GravityBody>()->enabled());
}

// The pilot steers by holding the pointer; a hold it leaves behind would swallow the next
// press on a window (a press only counts when the pointer was up).
TEST_F(LevelTest, ThePilotLetsGoOfThePointerWhenItLeaves) {
  StartLevel(0);
  Ref<SceneObject> pilot(SceneObject::Create("Pilot"));
  pilot->AddComponent<Pilot>();
  InputState& input = InputState::Of(engine);
  // The pilot steers when it chooses to, so the wait is open-ended up to ten seconds, and the
  // assertion after it keeps the test from passing with a pointer that was never held.
  for (int i = 0; i < 600 && !input.pointer.held; ++i) Frame();
  ASSERT_TRUE(input.pointer.held) << "the pilot never steered";
  Destroy(pilot.get());
  Frame(2);
  EXPECT_FALSE(input.pointer.held);
}

}  // namespace
}  // namespace zen::testing
