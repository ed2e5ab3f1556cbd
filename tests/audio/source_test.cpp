// Play state of audio sources, run both silent and on the dummy sound device: the
// timeline must be the same either way.
#include "audio_fixture.h"
#include "engine/core/resources.h"
#include "engine/core/template.h"
#include "engine/core/time.h"

namespace zen::testing {
namespace {

// The bool parameter decides whether the fixture is built with a sound device, and each test body
// runs once for either value. Expectations on position and play state must hold in both runs, so
// anything that depends on the device is compared with device() instead of a constant.
class SourceTimeline : public AudioEngineTest, public ::testing::WithParamInterface<bool> {
 protected:
  SourceTimeline() : AudioEngineTest(GetParam()) {}
  bool device() const { return GetParam(); }
};

TEST_P(SourceTimeline, SubsystemHasADeviceOnlyWhenAsked) { EXPECT_EQ(audio().hasDevice(), device()); }

// Frame counts follow from a step of 1/64 s: the 0.5 s clip lasts 32 frames, so frame 31 is the
// last on which the source still plays.
TEST_P(SourceTimeline, OneShotPlaysForTheClipLengthThenStops) {
  auto* s = Source(SilentClip(0.5));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // A mixer channel is held only when there is a device. A silent source reports -1 even while it
  // plays.
  EXPECT_EQ(s->mixerChannel() >= 0, device());
  Frames(31);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 31 * kDt);
  Frames(1);  // exactly the clip's length
  EXPECT_FALSE(s->isPlaying());
  // Running out leaves the same state as Stop: position back at 0, no channel, and no entry among
  // the active sources.
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  EXPECT_EQ(s->mixerChannel(), -1);
  EXPECT_EQ(audio().activeSources(), 0u);
}

TEST_P(SourceTimeline, LoopWrapsAroundAndKeepsPlaying) {
  auto* s = Source(SilentClip(0.5), /*loop=*/true);
  s->Play();
  // 48 frames are 0.75 s: one full pass of 0.5 s, then 0.25 s into the second.
  Frames(32 + 16);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.25f);
  s->loop = false;  // ends at the end of the current pass
  // From 0.25 s the pass has 16 frames left, so 15 must keep it playing and one more must end it.
  Frames(15);
  EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_P(SourceTimeline, PauseHoldsThePositionStopResetsAndPlayRestarts) {
  auto* s = Source(SilentClip(1.0));
  s->Play();
  Frames(8);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  Frames(100);  // far beyond the clip: a paused source does not run out
  EXPECT_FLOAT_EQ(s->time(), 0.125f);
  s->UnPause();
  Frames(8);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.25f);
  s->Play();  // from the start again, even while playing
  // Read without a frame in between, so Play itself has to reset the position. The count of 1
  // below shows that a restart does not register the source a second time.
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  EXPECT_EQ(audio().activeSources(), 1u);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->isPaused());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  EXPECT_EQ(audio().activeSources(), 0u);
}

TEST_P(SourceTimeline, SetTimeMovesThePositionWithinTheClip) {
  auto* s = Source(SilentClip(1.0));
  s->SetTime(0.5f);  // stopped: nothing to move
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  s->Play();
  s->SetTime(0.75f);
  // 0.75 s plus 8 frames of 1/64 s gives 0.875 s.
  Frames(8);
  EXPECT_FLOAT_EQ(s->time(), 0.875f);
  s->SetTime(-3.0f);
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  // A position past the end is held just short of the clip's length, so the source still counts as
  // playing until the next frame finishes it. Negative values are held at 0.
  s->SetTime(50.0f);
  EXPECT_LT(s->time(), 1.0f);
  Frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_P(SourceTimeline, MusicGoesOnWhileTheGameIsPaused) {
  auto* s = Source(SilentClip(1.0));
  s->Play();
  // With the time scale at 0 scaled time stands still, yet 16 frames still move the source by 0.25
  // s: its clock must not use the scaled delta.
  Time::SetTimeScale(0.0f);
  Frames(16);
  EXPECT_FLOAT_EQ(s->time(), 0.25f);
  Time::SetTimeScale(1.0f);
}

TEST_P(SourceTimeline, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
  auto* go = SceneObject::Create("Speaker");
  // The object is switched off before the component is added, so the clip can be assigned before
  // enabling triggers the play on awake.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->clip = SilentClip(1.0);
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  Frames(4);
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(audio().activeSources(), 0u);

  s->playOnAwake = false;
  go->SetActive(true);
  EXPECT_FALSE(s->isPlaying());
}

TEST_P(SourceTimeline, SourcesWithoutAClipOrWithASwappedClipAreSilent) {
  auto* empty = Source(nullptr);
  empty->Play();
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_EQ(audio().activeSources(), 0u);

  auto* swapped = Source(SilentClip(1.0));
  swapped->Play();
  swapped->clip = SilentClip(2.0);  // taking the clip away stops it; Play starts the new one
  Frames(1);
  EXPECT_FALSE(swapped->isPlaying());
  swapped->Play();
  Frames(1);
  EXPECT_TRUE(swapped->isPlaying());

  auto* cut = Source(SilentClip(0.0));  // an empty clip ends at once
  cut->Play();
  Frames(1);
  EXPECT_FALSE(cut->isPlaying());
}

// The Ref is taken while the object is alive, because s dangles once the object is gone. A frame
// runs after Destroy before the reference is expected to be empty and the voice released.
TEST_P(SourceTimeline, DestroyingAPlayingSourceGivesItsVoiceBack) {
  auto* s = Source(SilentClip(1.0), true);
  s->Play();
  Ref<SceneObject> go(&s->gameObject());
  Frames(2);
  Destroy(go.get());
  Frames(1);
  EXPECT_FALSE(go);
  EXPECT_EQ(audio().activeSources(), 0u);
}

TEST_P(SourceTimeline, AuthoredSourcePlaysOnAwakeWhenCloned) {
  auto speaker = Resources::Load<Template>("Speaker");
  ASSERT_TRUE(speaker);
  SceneObject* go = Instantiate(*speaker);
  auto* s = go->GetComponent<AudioSource>();
  ASSERT_TRUE(s);
  ASSERT_TRUE(s->clip);
  EXPECT_EQ(s->clip->resourcePath(), "Audio/click");
  EXPECT_TRUE(s->loop);
  EXPECT_FLOAT_EQ(s->volume, 0.25f);
  EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Custom);
  EXPECT_FLOAT_EQ(s->spread, 60.0f);
  EXPECT_FLOAT_EQ(s->dopplerLevel, 0.0f);
  ASSERT_EQ(s->customRolloffCurve.keys.size(), 2u);
  EXPECT_FLOAT_EQ(s->RolloffFactor(6.0f), 0.5f);
  EXPECT_TRUE(s->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Audio, SourceTimeline, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Device" : "Silent"; });

}  // namespace
}  // namespace zen::testing

namespace zen::testing {
namespace {

// The lambda builds a one-component template and reads the mode back from its root. The bad values
// cover an unknown name, numbers outside the enum on both sides, and a bool, which must not pass
// as the number 1. The error has to name both the field and the file.
TEST_F(AudioEngineTest, RolloffModeIsAuthoredByNameOrNumber) {
  auto mode = [](const Json& value) {
    Json source = {{"type", "AudioSource"}, {"rolloffMode", value}};
    auto t = Template::FromJson({{"name", "Speaker"}, {"components", Json::array({source})}}, "speaker.json");
    return t->root().GetComponent<AudioSource>()->rolloffMode;
  };
  EXPECT_EQ(mode("Linear"), AudioRolloffMode::Linear);
  EXPECT_EQ(mode(1), AudioRolloffMode::Linear);
  EXPECT_EQ(mode("Logarithmic"), AudioRolloffMode::Logarithmic);
  for (const Json& bad : {Json("Loud"), Json(7), Json(-1), Json(true)}) {
    try {
      mode(bad);
      ADD_FAILURE() << bad.dump() << " was accepted";
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find("rolloffMode"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("speaker.json"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace zen::testing
