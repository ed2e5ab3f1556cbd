// What a listener would notice in the synthesised clips: the loops are long, never clip,
// never fall silent and repeat without a click; the effects start and stop cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace {

constexpr double kFullScale = 32768.0;

std::shared_ptr<zen::AudioClip> Generated(const std::string& name) {
  return zen::AudioClip::LoadFile(std::filesystem::path(ZENTHOS_GENERATED_ASSETS_DIR) / "Audio" / (name + ".wav"));
}

double Peak(const zen::AudioClip& clip) {
  int top = 0;
  for (int16_t s : clip.pcm()) top = std::max(top, std::abs(static_cast<int>(s)));
  return top / kFullScale;
}

// The longest run, in seconds, of 50 ms windows quieter than -50 dBFS.
double LongestSilence(const zen::AudioClip& clip) {
  const size_t window = static_cast<size_t>(clip.frequency() / 20) * clip.channels();
  const auto& pcm = clip.pcm();
  int run = 0, longest = 0;
  for (size_t start = 0; start + window <= pcm.size(); start += window) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i) sum += (pcm[i] / kFullScale) * (pcm[i] / kFullScale);
    bool quiet = std::sqrt(sum / window) < 0.00316;
    run = quiet ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest * 0.05;
}

// The given fraction of the steps from one sample of a channel to the next are this size or smaller.
int StepPercentile(const zen::AudioClip& clip, int channel, double fraction) {
  const auto& pcm = clip.pcm();
  const size_t stride = static_cast<size_t>(clip.channels());
  std::vector<int> steps;
  for (size_t i = static_cast<size_t>(channel); i + stride < pcm.size(); i += stride)
    steps.push_back(std::abs(pcm[i + stride] - pcm[i]));
  auto at = steps.begin() + static_cast<long>(fraction * static_cast<double>(steps.size() - 1));
  std::nth_element(steps.begin(), at, steps.end());
  return *at;
}

TEST(SynthesisedClipsTest, TheMusicLoopsAreLongCleanAndSeamless) {
  for (const char* name : {"music_menu", "music_gameplay"}) {
    SCOPED_TRACE(name);
    auto clip = Generated(name);
    EXPECT_GE(clip->length(), 30.0f);
    EXPECT_EQ(clip->channels(), 2);
    const double peak = Peak(*clip);
    EXPECT_LT(peak, 0.95);  // headroom: nothing reaches full scale
    EXPECT_GT(peak, 0.5);   // and it is not faint either
    EXPECT_LT(LongestSilence(*clip), 1.0);
    const auto& pcm = clip->pcm();
    const size_t last = pcm.size() - static_cast<size_t>(clip->channels());
    for (int ch = 0; ch < clip->channels(); ++ch) {
      const int jump = std::abs(pcm[last + ch] - pcm[static_cast<size_t>(ch)]);
      EXPECT_LT(jump / kFullScale, 0.02) << "channel " << ch << ": the loop point clicks";
      EXPECT_LE(jump, StepPercentile(*clip, ch, 0.99)) << "channel " << ch << ": the loop point stands out";
    }
  }
}

TEST(SynthesisedClipsTest, TheEffectsAreShortLeaveRoomToOverlapAndStartAndEndAtRest) {
  for (const char* name : {"click", "pickup", "wrong_pickup", "explosion", "crash", "takeoff"}) {
    SCOPED_TRACE(name);
    auto clip = Generated(name);
    EXPECT_GT(clip->length(), 0.03f);
    EXPECT_LT(clip->length(), 3.0f);
    const double peak = Peak(*clip);
    EXPECT_LT(peak, 0.6);  // room for effects that overlap: a burst of explosions
    EXPECT_GT(peak, 0.4);  // and not faint
    const auto& pcm = clip->pcm();
    EXPECT_LT(std::abs(pcm.front()) / kFullScale, 0.01);
    EXPECT_LT(std::abs(pcm.back()) / kFullScale, 0.01);
  }
}

}  // namespace
