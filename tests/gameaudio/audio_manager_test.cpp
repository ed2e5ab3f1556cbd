// The audio manager: volumes, music per scene and effects by key.
#include <gtest/gtest.h>

#include "audio/ui_audio_effects.h"
#include "engine/core/startup.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "gameaudio_fixture.h"

using namespace Vantrel::Audio;
using gameaudio_test::AudioTest;

// Checks the audio manager by what its sources show: clip, volume, play state and time, for the
// music player and for the short-lived effect objects that PlayAudio makes. The fixture brings up
// the settings and the manager before a test starts a scene; the tests then play keys, change
// volumes, load scenes and let time pass. Effect objects are expected to vanish once their clip
// ends, so Sources() is asked afresh after a wait. Derived fixtures swap the content folders or
// turn on the mixer.
TEST(AudioStartupTest, TheManagerStartsAfterTheSettingsAndTheAdsAfterTheRandomTable) {
  auto order = [](zen::StartupPhase phase, const std::string& name) {
    for (const auto* hook : zen::StartupHooks::Of(phase))
      if (hook->name == name) return hook->order;
    return -1;
  };
  EXPECT_GT(order(zen::StartupPhase::BeforeSceneLoad, "AudioManager.InitializeManager"),
            order(zen::StartupPhase::BeforeSceneLoad, "Settings.Load"));
  EXPECT_GT(order(zen::StartupPhase::AfterSceneLoad, "AdsService.CreateAdsService"),
            order(zen::StartupPhase::AfterSceneLoad, "RandomExtensions.Init"));
}

TEST_F(AudioTest, DefaultVolumesGiveQuietMusicAndFullEffects) {
  engine.Start("_MainMenu");
  EXPECT_FLOAT_EQ(music().volume, 0.02f);
  EXPECT_TRUE(music().loop);
  manager().PlayAudio("ButtonClick");
  ASSERT_EQ(Sources().size(), 1u);
  EXPECT_FLOAT_EQ(Sources()[0]->source()->volume, 1.0f);
  EXPECT_TRUE(Sources()[0]->source()->isPlaying());
}

TEST_F(AudioTest, VolumesChangeTheSourcesAtOnceAndRaiseOnlyOnAChange) {
  engine.Start("_MainMenu");
  std::vector<float> musicEvents, effectEvents;
  manager().OnMusicVolumeChange.Subscribe([&](float v) { musicEvents.push_back(v); });
  manager().OnEffectsVolumeChange.Subscribe([&](float v) { effectEvents.push_back(v); });
  manager().PlayAudio("ButtonClick");
  auto* click = Sources().at(0)->source();

  manager().SetMusicVolume(0.5f);
  // The music source gets a tenth of the set volume, 0.5 becoming 0.05, while the effects volume
  // below reaches its source unscaled.
  EXPECT_FLOAT_EQ(music().volume, 0.05f);
  manager().SetEffectsVolume(0.3f);
  EXPECT_FLOAT_EQ(click->volume, 0.3f);  // the playing click follows the slider
  // Setting the same values again must raise nothing, so each event list below still holds a
  // single entry.
  manager().SetMusicVolume(0.5f);
  manager().SetEffectsVolume(0.3f);

  EXPECT_EQ(musicEvents, std::vector<float>{0.5f});
  EXPECT_EQ(effectEvents, std::vector<float>{0.3f});
  EXPECT_FLOAT_EQ(Vantrel::Save::Settings::Instance()->MusicVolume(), 0.5f);
  EXPECT_FLOAT_EQ(Vantrel::Save::Settings::Instance()->EffectsVolume(), 0.3f);
  EXPECT_FALSE(std::filesystem::exists(Vantrel::Save::Settings::FilePath()));  // the window writes it, not us
}

TEST_F(AudioTest, EachSceneLoadRestartsItsTrackAndASceneWithoutMusicKeepsTheCurrentOne) {
  engine.Start("_MainMenu");
  auto menuTrack = zen::Resources::Load<zen::AudioClip>("Audio/music_menu");
  auto gameTrack = zen::Resources::Load<zen::AudioClip>("Audio/music_gameplay");
  EXPECT_EQ(music().clip, menuTrack);
  EXPECT_TRUE(music().isPlaying());

  Load("_Gameplay");
  EXPECT_EQ(music().clip, gameTrack);  // the first of the two "_Gameplay" items
  Seconds(3);
  EXPECT_GT(music().time(), 2.5f);
  Load("_Gameplay");  // a restart reloads the scene
  // The track stood above 2.5 seconds before the reload, and one frame of 1/64 second has run
  // since. A value under 0.1 therefore means a restart and not a track that played on.
  EXPECT_LT(music().time(), 0.1f);

  Seconds(2);
  Load("Quiet");
  EXPECT_EQ(music().clip, gameTrack);
  EXPECT_TRUE(music().isPlaying());
  // Two seconds were played before this load. A restart would put the time near zero, so a value
  // above 1.9 shows that the track was left running.
  EXPECT_GT(music().time(), 1.9f);
  // After three scene loads the object found by this name is still the manager's own player.
  EXPECT_EQ(zen::SceneObject::Find("Music player"), &manager().musicPlayer()->gameObject());
}

TEST_F(AudioTest, AClickPlaysToItsEndAcrossASceneChangeAndThenGoes) {
  engine.Start("_MainMenu");
  manager().PlayAudio("ButtonClick");
  // The length is read now because the effect object, and with it this way to the clip, is gone by
  // the end of the test.
  const float length = Sources().at(0)->source()->clip->length();
  Load("_Gameplay");
  ASSERT_EQ(Sources().size(), 1u);
  EXPECT_TRUE(Sources()[0]->source()->isPlaying());
  Seconds(length + 0.1);
  EXPECT_TRUE(Sources().empty());
  // Nothing of the gone click stays subscribed: only the manager's own empty callback.
  EXPECT_EQ(manager().OnEffectsVolumeChange.SubscriberCount(), 1u);
}

TEST_F(AudioTest, AnEffectEndsOnRealTimeWhileTheGameIsPaused) {
  engine.Start("_MainMenu");
  // At scale 0 a countdown on game time would never run out, so the object can disappear only if
  // its end is measured in real time.
  engine.SetTimeScale(0);
  manager().PlayAudio("ButtonClick");
  Seconds(1);
  EXPECT_TRUE(Sources().empty());
}

TEST_F(AudioTest, TheFirstItemOfAKeyWinsAndUnknownOrBrokenKeysLeaveNothing) {
  engine.Start("_MainMenu");
  manager().PlayAudio("Twice");
  ASSERT_EQ(Sources().size(), 1u);
  EXPECT_EQ(Sources()[0]->source()->clip, zen::Resources::Load<zen::AudioClip>("Audio/pickup"));
  // Lets the first effect end, so that a source found in the loop can only come from the key just
  // played.
  Seconds(2);
  // The lower-case spelling is in the list because keys are matched with regard to case.
  for (const char* key : {"NoSuchKey", "buttonclick", "Undecodable", "Missing", "Empty"}) {
    manager().PlayAudio(key);
    engine.Frame(kDt);
    EXPECT_TRUE(Sources().empty()) << key;
    // Sources() lists only objects that carry the component. The lookup by name also catches a
    // bare object left behind without it.
    EXPECT_EQ(zen::SceneObject::Find("Source"), nullptr) << key;
  }
}

TEST_F(AudioTest, EachUnusableClipIsReportedOnceWithItsAssetAndKey) {
  engine.Start("_MainMenu");
  // The three reports are there before anything was played, so they come from setting up and
  // starting, one for each unusable clip and in the order listed below.
  ASSERT_EQ(errors.size(), 3u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"'Undecodable'", "Broken/not_a_sound"}, {"'Missing'", "Audio/no_such_clip"}, {"'Empty'", "AudioConfiguration"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(errors[i].find(expected[i].first), std::string::npos) << errors[i];
    EXPECT_NE(errors[i].find(expected[i].second), std::string::npos) << errors[i];
  }
  manager().PlayAudio("Undecodable");
  EXPECT_EQ(errors.size(), 3u);  // playing it is silent
}

TEST_F(AudioTest, InitializingTwiceKeepsTheOneManagerAndItsPlayer) {
  AudioManager* first = &manager();
  // The fixture's constructor has already made the first call, so this is the second one.
  AudioManager::InitializeManager();
  EXPECT_EQ(AudioManager::Instance(), first);
  engine.Start("_MainMenu");
  int players = 0;
  // Counts over all objects, because a lookup by name returns one object and could not reveal a
  // second player.
  for (auto& go : engine.objects()) players += go->name() == "Music player" ? 1 : 0;
  EXPECT_EQ(players, 1);
}

// Button and toggle effects on live controls.
class UiEffectTest : public AudioTest {
 protected:
  template <class Control, class Effect>
  Control* Make(const char* name) {
    // The control is added before the effect, so it is already on the object when the effect
    // arrives.
    auto* go = zen::SceneObject::Create(name);
    auto* control = go->AddComponent<Control>();
    go->AddComponent<Effect>();
    return control;
  }
};

TEST_F(UiEffectTest, AButtonClicksAndAToggleClicksOnlyWhenSwitchedOn) {
  engine.Start("_MainMenu");
  auto* button = Make<zen::Button, ButtonClickAudioEffect>("Play");
  auto* toggle = Make<zen::Toggle, ToggleAudioEffect>("Sound");
  auto click = zen::Resources::Load<zen::AudioClip>("Audio/click");

  button->Press();
  ASSERT_EQ(Sources().size(), 1u);
  EXPECT_EQ(Sources()[0]->source()->clip, click);
  Seconds(1);

  toggle->SetIsOn(true);
  EXPECT_EQ(Sources().size(), 1u);
  Seconds(1);
  // The click from switching on has had a second to end, so an empty list here means that
  // switching off made no sound.
  toggle->SetIsOn(false);
  EXPECT_TRUE(Sources().empty());

  // Only the effect is removed and the button stays. The press that follows shows that a destroyed
  // effect no longer answers its control.
  zen::DestroyImmediate(button->gameObject().GetComponent<ButtonClickAudioEffect>());
  button->Press();
  EXPECT_TRUE(Sources().empty());
}

// Without the configuration asset the game runs on in silence. The build's content folder
// holds the game's own configuration beside the clips, so this folder stands alone.
class NoConfigurationTest : public AudioTest {
 protected:
  NoConfigurationTest() : AudioTest({ZENTHOS_TEST_DATA "/../no_configuration"}) {}
};

TEST_F(NoConfigurationTest, OneLineNamesTheMissingAssetAndNothingEverPlays) {
  // The report is already there before the engine starts, from the fixture's set-up. The same
  // count at the end shows that loads and plays add no further lines.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("'AudioConfiguration'"), std::string::npos) << errors[0];
  engine.Start("_MainMenu");
  Load("_Gameplay");
  EXPECT_EQ(music().clip, nullptr);
  EXPECT_FALSE(music().isPlaying());
  manager().PlayAudio("ButtonClick");
  EXPECT_TRUE(Sources().empty());
  EXPECT_EQ(errors.size(), 1u);
}

// The same manager on the real mixer (SDL's dummy sound driver): music and effects take
// mixer channels and an ended effect gives its channel back.
class DeviceAudioTest : public AudioTest {
 protected:
  // Static, because it runs while the base class is still waiting for its arguments. That also
  // puts the driver variable in place before the engine is made, and the final 0 keeps a value
  // that is already set.
  static std::vector<std::filesystem::path> Roots() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return {ZENTHOS_TEST_DATA, ZENTHOS_GENERATED_ASSETS_DIR};
  }
  DeviceAudioTest() : AudioTest(Roots(), /*device=*/true) {}
};

TEST_F(DeviceAudioTest, MusicAndEffectsPlayOnMixerChannels) {
  auto* system = engine.Get<zen::AudioSystem>();
  ASSERT_NE(system, nullptr);
  ASSERT_TRUE(system->hasDevice());
  engine.Start("_MainMenu");
  engine.Frame(kDt);
  EXPECT_GE(music().mixerChannel(), 0);
  manager().PlayAudio("ButtonClick");
  engine.Frame(kDt);
  ASSERT_EQ(Sources().size(), 1u);
  EXPECT_GE(Sources()[0]->source()->mixerChannel(), 0);
  // One channel belongs to the music and one to the click. Half a second later only the music's is
  // left.
  EXPECT_EQ(system->output()->channelsInUse(), 2);
  Seconds(0.5);
  EXPECT_TRUE(Sources().empty());
  EXPECT_EQ(system->output()->channelsInUse(), 1);
}
