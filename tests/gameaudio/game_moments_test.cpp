// The game's own content: every key the game plays has a clip, both scenes have music,
// and the moments of a level sound through the audio manager.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "audio/players.h"
#include "engine/physics/collider.h"
#include "gameplay/level_fixture.h"
#include "gameplay/spheres.h"

using Vantrel::Audio::AudioManager;
using Vantrel::Audio::AudioSourceObject;

namespace {

// Plays levels on the game's own content and finds out what sounds by looking at live objects,
// taking clip names from sources that are playing at that moment. The tests look up the configured
// keys, then bring about a pickup, a win or a crash and ask for the clip by name. Such a check has
// to come while the clip still sounds, and the wait between two cases has to outlast it.
class GameMomentsTest : public zen::testing::LevelTest {
 protected:
  // The names of the clips that "Source" objects are playing now.
  std::vector<std::string> Playing() const {
    std::vector<std::string> out;
    for (auto& go : engine.objects())
      if (auto* s = go->GetComponent<AudioSourceObject>(); s && s->source() && s->source()->isPlaying())
        out.push_back(s->source()->clip->name());
    return out;
  }
  bool IsPlaying(const std::string& clip) const {
    auto p = Playing();
    return std::find(p.begin(), p.end(), clip) != p.end();
  }
};

TEST_F(GameMomentsTest, TheConfigurationCoversBothScenesAndEveryEffectTheGamePlays) {
  ASSERT_NE(AudioManager::Instance(), nullptr);
  auto* config = AudioManager::configuration();
  ASSERT_NE(config, nullptr);
  for (const char* scene : {"_MainMenu", "_Gameplay"}) EXPECT_NE(config->GetMusic(scene), nullptr) << scene;
  for (const char* key : {"ButtonClick", "SpherePickup", "WrongPickup", "Crash", "TakeOff", "MeteorExplosion"})
    EXPECT_NE(config->GetClip(key), nullptr) << key;
  EXPECT_EQ(AudioManager::Instance()->musicPlayer()->source()->clip, config->GetMusic("_MainMenu"));
}

TEST_F(GameMomentsTest, PickupsSoundRightOrWrong) {
  StartLevel(0);
  auto* ship = Ship()->GetComponent<VT_CharacterController>();
  // Without its own speed the ship stays near the spot it is teleported to.
  ship->moveSpeed = 0;
  Frame(30);
  for (bool same : {true, false}) {
    ZenthoFuelScript* sphere = nullptr;
    // The first round looks for a sphere of the ship's colour, the second for one of another. The
    // loop has no break, so the last match is taken.
    for (auto& go : engine.objects())
      if (auto* s = go->GetComponent<ZenthoFuelScript>();
          s && s->graphic() && (s->fuelColor == ship->colorType) == same)
        sphere = s;
    ASSERT_NE(sphere, nullptr);
    // The collider's centre is in the sphere's local space and must be turned into a world
    // position first.
    Teleport(sphere->transform().TransformPoint(sphere->GetComponent<zen::SphereCollider>()->center()));
    Frame(2);
    EXPECT_TRUE(IsPlaying(same ? "pickup" : "wrong_pickup")) << same;
    Teleport(zen::Vec3(0, 500, 0));
    Frame(60);  // both clips are under a second long
    EXPECT_TRUE(Playing().empty());
  }
}

TEST_F(GameMomentsTest, AWinTakesOffWithItsSoundAndACrashBooms) {
  StartLevel(0);
  Frame(30);
  level->SetFuel(level->MaxFuelCount());
  EXPECT_TRUE(IsPlaying("takeoff"));

  zen::SceneManager::LoadScene("_Gameplay");
  // The load is carried out in this frame, so the level can be started only afterwards.
  Frame();
  StartLevel(0);
  zen::Vec3 down = zen::Normalized(Ship()->transform().position());
  // The direction from the origin, scaled to 2.5 less than the planet's radius, puts the ship
  // below the surface.
  Teleport(down * (GameplayManager::instance->radiusPlanet - 2.5f));
  Frame(3);
  EXPECT_TRUE(IsPlaying("crash"));
}

}  // namespace
