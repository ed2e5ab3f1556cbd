// The mixer path on SDL's dummy audio driver: channels, their volumes, looping on the
// device, 3D attenuation reaching a channel, and channel reuse.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <set>
#include <vector>

#include "audio_fixture.h"
#include "engine/audio/mixer_output.h"

namespace zen::testing {
namespace {

class Mixer : public AudioEngineTest {
 protected:
  Mixer() : AudioEngineTest(/*device=*/true) {}
  void SetUp() override { ASSERT_TRUE(audio().hasDevice()) << "the dummy audio driver did not open"; }
  // Lets the device's own thread consume some real audio.
  void LetTheDeviceRun(int ms) {
    SDL_Delay(static_cast<Uint32>(ms));
    engine.Frame(0.0f);
  }
};

TEST_F(Mixer, SourceVolumeReachesItsChannel) {
  const struct {
    float volume;
    int mixerVolume;
  } cases[] = {{1.0f, 128}, {0.5f, 64}, {0.25f, 32}, {0.0f, 0}, {3.0f, 128}, {-1.0f, 0}};
  auto* s = Source(SilentClip(5.0), true);
  s->Play();
  ASSERT_GE(s->mixerChannel(), 0);
  for (auto c : cases) {
    s->volume = c.volume;
    Frames(1);
    EXPECT_EQ(Mix_Volume(s->mixerChannel(), -1), c.mixerVolume) << "volume " << c.volume;
  }
}

// What the device is given, read back after the mix: quiet gains (the music plays at a
// tenth of its slider) keep their own level instead of the channel volume's 1/128 steps.
TEST_F(Mixer, QuietGainsReachTheMixAtTheirOwnLevel) {
  ASSERT_EQ(audio().output()->deviceChannels(), 2);
  struct Tap {
    static void Read(int, void* stream, int len, void* tap) {
      auto* peak = static_cast<std::atomic<int>*>(tap);
      const auto* samples = static_cast<const int16_t*>(stream);
      int loudest = 0;
      for (int i = 0; i < len / static_cast<int>(sizeof(int16_t)); ++i)
        loudest = std::max(loudest, std::abs(samples[i]));
      peak->store(loudest);
    }
  };
  std::atomic<int> peak{0};
  ASSERT_NE(Mix_RegisterEffect(MIX_CHANNEL_POST, &Tap::Read, nullptr, &peak), 0) << Mix_GetError();
  const int rate = audio().output()->frequency();
  auto clip = AudioClip::FromPcm(std::vector<int16_t>(static_cast<size_t>(rate) * 2 * 4, 10000), rate, 2, "level");
  auto* s = Source(clip, true);
  s->Play();
  for (float volume : {0.02f, 0.011f, 0.003f, 0.5f}) {
    s->volume = volume;
    Frames(1);
    LetTheDeviceRun(120);  // several device buffers, all mixed at the new gain
    EXPECT_NEAR(peak.load(), 10000 * volume, 10000 * volume * 0.04 + 2) << "volume " << volume;
  }
  Mix_UnregisterEffect(MIX_CHANNEL_POST, &Tap::Read);
}

// What the device receives: each clip frame as one stereo frame of the device, left then
// right, whether the clip is mono, stereo or at another rate.
TEST_F(Mixer, ChannelGetsTheClipInTheDeviceLayout) {
  ASSERT_EQ(audio().output()->deviceChannels(), 2);
  const int rate = audio().output()->frequency();
  const struct {
    const char* what;
    int channels, frequency;
  } cases[] = {{"mono", 1, rate}, {"stereo", 2, rate}, {"mono at half rate", 1, rate / 2}};
  for (auto c : cases) {
    const int frames = 400;
    std::vector<int16_t> pcm(static_cast<size_t>(frames * c.channels));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(c.channels == 2 && i % 2 ? -1000 : 1000);
    auto clip = AudioClip::FromPcm(std::move(pcm), c.frequency, c.channels, c.what);
    auto* s = Source(clip, false);
    s->Play();
    ASSERT_GE(s->mixerChannel(), 0) << c.what;
    const Mix_Chunk* chunk = Mix_GetChunk(s->mixerChannel());
    ASSERT_NE(chunk, nullptr) << c.what;
    // Already in the device's layout: played from the clip's own samples, not a copy.
    if (c.channels == 2 && c.frequency == rate) {
      EXPECT_EQ(static_cast<const void*>(chunk->abuf), static_cast<const void*>(clip->pcm().data()));
    }
    const size_t deviceFrames = chunk->alen / (2 * sizeof(int16_t));
    const size_t expected = static_cast<size_t>(frames) * rate / c.frequency;
    EXPECT_NEAR(static_cast<double>(deviceFrames), static_cast<double>(expected), 4.0) << c.what;
    int16_t frame[2];
    SDL_memcpy(frame, chunk->abuf + 8 * sizeof(frame), sizeof frame);  // past any resampler ramp-in
    EXPECT_NEAR(frame[0], 1000, 40) << c.what << ": left";
    EXPECT_NEAR(frame[1], c.channels == 2 ? -1000 : 1000, 40) << c.what << ": right";
    s->Stop();
  }
}

TEST_F(Mixer, LoopingClipKeepsItsChannelPlayingPastItsLength) {
  auto* loop = Source(SilentClip(0.05), true);
  auto* once = Source(SilentClip(0.05), false);
  loop->Play();
  once->Play();
  int channel = loop->mixerChannel();
  int onceChannel = once->mixerChannel();
  LetTheDeviceRun(200);
  Frames(8);  // 0.125 s of game time: the one-shot has ended, the loop goes round
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(loop->mixerChannel(), channel);
  EXPECT_EQ(Mix_Playing(channel), 1);
  EXPECT_FALSE(once->isPlaying());
  EXPECT_EQ(Mix_Playing(onceChannel), 0);
}

TEST_F(Mixer, LoopStartedMidClipGoesBackToTheStartOnTheDevice) {
  auto* s = Source(SilentClip(0.1), true);
  s->Play();
  s->SetTime(0.09f);  // plays the last hundredth, then must loop from the beginning
  for (int i = 0; i < 10; ++i) LetTheDeviceRun(30);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(Mix_Playing(s->mixerChannel()), 1);
}

TEST_F(Mixer, PauseAndUnPauseReachTheChannel) {
  auto* s = Source(SilentClip(2.0));
  s->Play();
  s->Pause();
  EXPECT_EQ(Mix_Paused(s->mixerChannel()), 1);
  s->UnPause();
  EXPECT_EQ(Mix_Paused(s->mixerChannel()), 0);
}

TEST_F(Mixer, DistanceToTheListenerSetsTheChannelVolume) {
  auto* ear = SceneObject::Create("Main Camera");
  ear->AddComponent<AudioListener>();
  auto* s = Source(SilentClip(5.0), true);
  s->spatialBlend = 1.0f;
  s->rolloffMode = AudioRolloffMode::Linear;
  s->minDistance = 1;
  s->maxDistance = 11;
  s->Play();
  const struct {
    float distance;
    int mixerVolume;
  } cases[] = {{0.5f, 128}, {3.5f, 96}, {6.0f, 64}, {11.0f, 0}};
  for (auto c : cases) {
    s->transform().SetPosition(Vec3(0, 0, c.distance));
    Frames(1);
    EXPECT_EQ(Mix_Volume(s->mixerChannel(), -1), c.mixerVolume) << "at " << c.distance;
  }
  ear->transform().SetPosition(Vec3(0, 0, 5));  // the listener moves, not the source
  Frames(1);
  EXPECT_EQ(Mix_Volume(s->mixerChannel(), -1), 64) << "6 units apart again";
}

TEST_F(Mixer, ChannelsGrowWithDemandAndComeBackWhenSoundsEnd) {
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 40; ++i) {
    sources.push_back(Source(SilentClip(0.25)));
    sources.back()->Play();
  }
  std::set<int> channels;
  for (auto* s : sources) channels.insert(s->mixerChannel());
  EXPECT_EQ(channels.size(), 40u);
  EXPECT_FALSE(channels.count(-1));
  EXPECT_EQ(audio().output()->channelsInUse(), 40);
  Frames(16);
  EXPECT_EQ(audio().output()->channelsInUse(), 0);
  auto* again = Source(SilentClip(0.25));
  again->Play();
  EXPECT_GE(again->mixerChannel(), 0);
  EXPECT_LT(again->mixerChannel(), audio().output()->channelCount());
}

TEST_F(Mixer, ASecondEngineStaysSilentInsteadOfSharingTheDevice) {
  TestEngine second(AudioOptions(true));
  auto* other = second->Get<AudioSystem>();
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->hasDevice());
}

}  // namespace
}  // namespace zen::testing
