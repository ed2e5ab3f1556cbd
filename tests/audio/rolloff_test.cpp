// Distance roll-off of audio sources and the keyframe curve behind the custom mode.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/audio/audio_source.h"
#include "engine/audio/rolloff_curve.h"

namespace zen {
namespace {

struct RolloffCase {
  AudioRolloffMode mode;
  float minDistance, maxDistance, distance, expected;
};

class Rolloff : public ::testing::TestWithParam<RolloffCase> {};

TEST_P(Rolloff, FactorAtDistance) {
  const auto& c = GetParam();
  AudioSource s;
  s.rolloffMode = c.mode;
  s.minDistance = c.minDistance;
  s.maxDistance = c.maxDistance;
  // The custom curve: full volume to 1, a drop to 0.35 a quarter of the way, silence at 11.
  s.customRolloffCurve = RolloffCurve{{1, 1, 0, 0}, {3.5f, 0.35f, 0, 0}, {11, 0, 0, 0}};
  EXPECT_NEAR(s.RolloffFactor(c.distance), c.expected, 1e-5f);
}

using M = AudioRolloffMode;
INSTANTIATE_TEST_SUITE_P(
    Audio, Rolloff,
    ::testing::Values(RolloffCase{M::Logarithmic, 1, 500, 0.0f, 1.0f}, RolloffCase{M::Logarithmic, 1, 500, 1.0f, 1.0f},
                      RolloffCase{M::Logarithmic, 1, 500, 2.0f, 0.5f}, RolloffCase{M::Logarithmic, 1, 500, 10.0f, 0.1f},
                      RolloffCase{M::Logarithmic, 2, 20, 40.0f, 0.1f},  // stops falling at the maximum distance
                      RolloffCase{M::Logarithmic, 5, 2, 10.0f,
                                  1.0f},  // a maximum below the minimum counts as the minimum
                      RolloffCase{M::Logarithmic, 0, 500, 3.0f, 0.0f},  // no minimum distance: silent beyond the source
                      RolloffCase{M::Linear, 1, 11, 0.5f, 1.0f}, RolloffCase{M::Linear, 1, 11, 3.5f, 0.75f},
                      RolloffCase{M::Linear, 1, 11, 6.0f, 0.5f}, RolloffCase{M::Linear, 1, 11, 11.0f, 0.0f},
                      RolloffCase{M::Linear, 1, 11, 30.0f, 0.0f},
                      RolloffCase{M::Linear, 4, 4, 4.5f, 0.0f},   // no span: a hard edge, not a division by zero
                      RolloffCase{M::Custom, 1, 11, 0.0f, 1.0f},  // before the first key: its value
                      RolloffCase{M::Custom, 1, 11, 3.5f, 0.35f},
                      RolloffCase{M::Custom, 1, 11, 2.25f, 0.675f},  // flat tangents: the midpoint of a segment
                      RolloffCase{M::Custom, 1, 11, 11.0f, 0.0f}, RolloffCase{M::Custom, 1, 11, 90.0f, 0.0f}));

TEST(RolloffBlend, SpatialBlendMixesFullVolumeWithTheRolloff) {
  AudioSource s;
  s.rolloffMode = AudioRolloffMode::Linear;
  s.minDistance = 1;
  s.maxDistance = 11;
  const struct {
    float blend, expected;
  } cases[] = {{0.0f, 1.0f}, {0.5f, 0.75f}, {1.0f, 0.5f}, {-2.0f, 1.0f}, {7.0f, 0.5f}};
  for (auto c : cases) {
    s.spatialBlend = c.blend;
    EXPECT_FLOAT_EQ(s.DistanceGain(6.0f), c.expected) << "blend " << c.blend;
  }
}

TEST(RolloffBlend, CustomCurveOvershootIsClampedToAudibleRange) {
  AudioSource s;
  s.rolloffMode = AudioRolloffMode::Custom;
  s.customRolloffCurve = RolloffCurve{{0, 0.9f, 0, 4}, {1, 0.9f, -4, 0}};  // bulges above 1 between
  EXPECT_FLOAT_EQ(s.RolloffFactor(0.5f), 1.0f);
  s.customRolloffCurve = RolloffCurve{{0, 0.1f, 0, -4}, {1, 0.1f, 4, 0}};  // dips below 0
  EXPECT_FLOAT_EQ(s.RolloffFactor(0.5f), 0.0f);
}

TEST(RolloffCurveTest, TangentsScaleWithTheSegment) {
  // Slopes that match the straight line through the keys reproduce that line.
  RolloffCurve line{{0, 0, 0, 0.5f}, {2, 1, 0.5f, 0}};
  for (float t : {0.0f, 0.5f, 1.0f, 1.5f, 2.0f}) EXPECT_NEAR(line.Evaluate(t), t / 2, 1e-6f) << t;
  EXPECT_FLOAT_EQ(RolloffCurve{}.Evaluate(3.0f), 1.0f);  // no keys: no attenuation
}

TEST(RolloffCurveTest, KeysStayInTimeOrder) {
  RolloffCurve c;
  c.AddKey({10, 0, 0, 0});
  EXPECT_EQ(c.AddKey({0, 1, 0, 0}), 0u);
  EXPECT_EQ(c.AddKey({5, 0.5f, 0, 0}), 1u);
  EXPECT_FLOAT_EQ(c.Evaluate(5), 0.5f);
  // Authored content out of order is read as if sorted.
  RolloffCurve authored;
  authored.keys = {{10, 0, 0, 0}, {0, 1, 0, 0}, {5, 0.5f, 0, 0}};
  for (float t : {-1.0f, 2.5f, 5.0f, 7.5f, 12.0f}) EXPECT_FLOAT_EQ(authored.Evaluate(t), c.Evaluate(t)) << t;
}

TEST(RolloffCurveTest, SmoothTangentsBlendsTheNeighbouringSlopes) {
  // The shape of a "realistic" roll-off between 1 and 21: 1 at the start, 0.35 a quarter
  // of the way, 0 at the end. Incoming slope -0.65/5 = -0.13, outgoing -0.35/15.
  const float in = -0.13f, out = -0.35f / 15.0f;
  const struct {
    float weight, expected;
  } cases[] = {{0.0f, 0.5f * (in + out)}, {0.025f, 0.5f * (1.025f * in + 0.975f * out)}, {1.0f, in}, {-1.0f, out}};
  for (auto c : cases) {
    RolloffCurve curve{{1, 1, 0, 0}, {6, 0.35f, 0, 0}, {21, 0, 0, 0}};
    curve.SmoothTangents(1, c.weight);
    EXPECT_FLOAT_EQ(curve.keys[1].inTangent, c.expected) << "weight " << c.weight;
    EXPECT_FLOAT_EQ(curve.keys[1].outTangent, c.expected);
    EXPECT_FLOAT_EQ(curve.Evaluate(6), 0.35f);  // the key itself does not move
    EXPECT_FLOAT_EQ(curve.keys[0].outTangent, 0.0f);
  }
  RolloffCurve curve{{1, 1, 0, 0}, {6, 0.35f, 0, 0}, {21, 0, 0, 0}};
  curve.SmoothTangents(2, 0);
  EXPECT_FLOAT_EQ(curve.keys[2].inTangent, out);  // an end key follows its only segment
  EXPECT_THROW(curve.SmoothTangents(3, 0), std::out_of_range);
}

}  // namespace
}  // namespace zen
