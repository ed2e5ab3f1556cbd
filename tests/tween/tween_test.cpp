// Tweens: easing curves, timing under the global time scale and in real time, sequences,
// start values taken when a tween starts, and targets destroyed mid-way.
#include "engine/tween/tween.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "support/test_engine.h"

namespace {

// Runs tweens against a real engine stepped in fixed frames, and reads what they wrote to an
// object's scale or to captured variables. SetUp starts an engine without its window, render,
// audio, physics, input and UI parts and creates one target object. A test then starts tweens,
// advances time through Frames and compares the result with the value worked out for that moment.
// The frame lengths are picked so that elapsed time is easy to add up, and the expected numbers
// follow from that sum, the duration and the ease.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<zen::testing::TestEngine>(zen::testing::TestEngineOptions{
        .content = zen::testing::Content::Game,
        .without = {"window", "render", "audio", "physics", "input", "input.pointer_objects", "ui"},
        .area = "tween"});
    engine_ = &harness_->engine();
    object_ = zen::SceneObject::Create("Target");
  }
  void TearDown() override { harness_.reset(); }
  // Frames longer than the engine's longest simulated frame (0.25 s) would be cut short.
  void Frames(int n, float dt) { harness_->Step(n, dt); }
  float ScaleX() const { return object_->transform().localScale().x; }

  std::unique_ptr<zen::testing::TestEngine> harness_;
  // Borrowed from harness_, so it dangles once TearDown has reset the harness.
  zen::Engine* engine_ = nullptr;
  zen::SceneObject* object_ = nullptr;
};

// Evaluate is pure, so no engine is needed. The in-bounce is the out-bounce mirrored: at 0.5 the
// out curve gives 0.765625 and the in curve 1 - 0.765625 = 0.234375. The last two rows pass a time
// outside 0..1 and expect the clamped end value; an unclamped OutQuad at 2 would give 1 - (1 -
// 2)^2 = 0.
TEST(Easing, CurvesMatchTheirEquations) {
  struct Case {
    zen::Ease ease;
    float t, expected;
  } cases[] = {
      {zen::Ease::Linear, 0.25f, 0.25f},      {zen::Ease::InQuad, 0.5f, 0.25f},
      {zen::Ease::OutQuad, 0.5f, 0.75f},      {zen::Ease::InOutQuad, 0.25f, 0.125f},
      {zen::Ease::InOutQuad, 0.75f, 0.875f},  {zen::Ease::InBounce, 0.5f, 0.234375f},
      {zen::Ease::InBounce, 0.1f, 0.011875f}, {zen::Ease::OutBounce, 0.5f, 0.765625f},
      {zen::Ease::InBounce, 0.0f, 0.0f},      {zen::Ease::InBounce, 1.0f, 1.0f},
      {zen::Ease::OutQuad, 2.0f, 1.0f},       {zen::Ease::Linear, -1.0f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(zen::Evaluate(c.ease, c.t), c.expected, 1e-4f) << "ease " << int(c.ease) << " at " << c.t;
}

TEST_F(TweenTest, AScaleTweenFollowsItsEaseAndEndsExactlyAtItsValue) {
  object_->transform().SetLocalScale(zen::vec3::zero);
  zen::Tween t = zen::TweenScale(object_->transform(), zen::vec3::one, 1.0f).SetEase(zen::Ease::InQuad);
  bool completed = false;
  t.OnComplete([&] { completed = true; });
  // 0.5 s of 1 s is t = 0.5, and InQuad squares it: 0.25.
  Frames(2, 0.25f);
  EXPECT_NEAR(ScaleX(), 0.25f, 1e-4f);
  EXPECT_TRUE(t.IsActive());
  Frames(2, 0.25f);
  // Compared exactly, not within a tolerance: the last update has to land on the end value itself.
  EXPECT_EQ(object_->transform().localScale(), zen::vec3::one);
  EXPECT_TRUE(completed);
  // The handle still answers after the tween has ended, although the system no longer counts it as
  // active.
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(zen::Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, TimeScaleZeroPausesScaledTweensButNotRealTimeOnes) {
  float scaled = 0, real = 0;
  zen::TweenFloat(
      *object_, [] { return 0.0f; }, [&](float v) { scaled = v; }, 1.0f, 1.0f)
      .SetEase(zen::Ease::Linear);
  zen::TweenFloat(
      *object_, [] { return 0.0f; }, [&](float v) { real = v; }, 1.0f, 1.0f)
      .SetEase(zen::Ease::Linear)
      .SetRealTime();
  Frames(1, 0.25f);
  engine_->SetTimeScale(0);
  // These two frames add 0.5 s of real time and nothing to scaled time, so the tweens stand at
  // 0.75 and 0.25.
  Frames(2, 0.25f);
  EXPECT_NEAR(scaled, 0.25f, 1e-4f);
  EXPECT_NEAR(real, 0.75f, 1e-4f);
  engine_->SetTimeScale(1);
  // The scaled tween needs all three frames, 0.25 + 0.75 = 1. The real-time one ends in the first
  // and must hold its end value through the other two.
  Frames(3, 0.25f);
  EXPECT_FLOAT_EQ(scaled, 1.0f);
  EXPECT_FLOAT_EQ(real, 1.0f);
}

TEST_F(TweenTest, ASequencePlaysItsTweensOneAfterAnotherCarryingLeftoverTime) {
  std::vector<zen::SceneObject*> stars;
  zen::Sequence seq = zen::NewSequence();
  for (int i = 0; i < 3; ++i) {
    auto* star = zen::SceneObject::Create("Star");
    star->transform().SetLocalScale(zen::vec3::zero);
    seq.Append(zen::TweenScale(star->transform(), zen::vec3::one, 0.5f).SetEase(zen::Ease::Linear));
    stars.push_back(star);
  }
  EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
  Frames(3, 0.25f);  // the first ends at 0.5 s, the second is half-way
  EXPECT_FLOAT_EQ(stars[0]->transform().localScale().x, 1.0f);
  EXPECT_NEAR(stars[1]->transform().localScale().x, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(stars[2]->transform().localScale().x, 0.0f);
  // Brings the total to 1.5 s, exactly the sequence's duration, so it must complete without a
  // further frame.
  Frames(3, 0.25f);
  for (auto* s : stars) EXPECT_FLOAT_EQ(s->transform().localScale().x, 1.0f);
  EXPECT_TRUE(seq.IsComplete());
}

TEST_F(TweenTest, EachTweenOfASequenceStartsFromTheValueItFindsAndANewSequenceNeverStopsAnOldOne) {
  zen::Color label{1, 1, 1, 0};
  auto get = [&] { return label; };
  auto set = [&](const zen::Color& c) { label = c; };
  // Fade in for 0.1 s, hold for 0.5 s, fade out for 0.1 s: 0.7 s in all. The hold is a tween from
  // c to c, which works only because its start is read when its turn comes; read at creation, it
  // would start from the transparent white label.
  auto popUp = [&](zen::Color c) {
    zen::Sequence s = zen::NewSequence();
    s.Append(zen::TweenColor(*object_, get, set, c, 0.1f))
        .Append(zen::TweenColor(*object_, get, set, c, 0.5f))
        .Append(zen::TweenColor(*object_, get, set, zen::Color(0, 0, 0, 0), 0.1f));
    return s;
  };
  zen::Sequence first = popUp({0, 1, 0, 1});
  Frames(2, 0.1f);
  EXPECT_EQ(label, zen::Color(0, 1, 0, 1));  // holding the colour
  zen::Sequence second = popUp({1, 0, 0, 1});
  Frames(1, 0.1f);
  EXPECT_TRUE(first.IsActive());
  EXPECT_TRUE(second.IsActive());
  // The first sequence is now at 0.8 s, past its 0.7 s, while the second is at 0.6 s and still
  // running. Both write the same label, and neither may end the other.
  Frames(5, 0.1f);
  EXPECT_TRUE(first.IsComplete());
  EXPECT_TRUE(second.IsActive());
  Frames(3, 0.1f);
  EXPECT_TRUE(second.IsComplete());
  EXPECT_EQ(label, zen::Color(0, 0, 0, 0));
}

TEST_F(TweenTest, AnIntegerTweenReadsItsStartWhenItStartsAndWritesWholeNumbers) {
  std::string text = "5";
  zen::TweenInt(
      *object_, [&] { return std::stoi(text); }, [&](int v) { text = std::to_string(v); }, 100, 2.0f)
      .SetEase(zen::Ease::Linear);
  text = "0";  // changed before the first update: the tween starts from here
  // 0.5 s of 2 s is a quarter of the way from 0 to 100. Had the tween started from the earlier 5,
  // it would show 5 + 95 / 4 = 28.75 instead.
  Frames(2, 0.25f);
  EXPECT_EQ(text, "25");
  Frames(1, 0.245f);
  EXPECT_EQ(text, "37");  // 37.25: rounded
  Frames(1, 0.01f);
  EXPECT_EQ(text, "38");  // 37.75
  Frames(10, 0.25f);
  EXPECT_EQ(text, "100");
}

TEST_F(TweenTest, ATweenOfADestroyedTargetStopsAndItsSequenceGoesOn) {
  auto* doomed = zen::SceneObject::Create("Doomed");
  int writes = 0;
  float other = 0;
  // No ease is set, since the test looks just at the number of writes and at end values.
  zen::Tween onDoomed = zen::TweenFloat(
      *doomed, [] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f);
  zen::Sequence seq = zen::NewSequence();
  seq.Append(zen::TweenFloat(
                 *doomed, [] { return 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f))
      .Append(zen::TweenFloat(
          *object_, [] { return 0.0f; }, [&](float v) { other = v; }, 1.0f, 0.5f));
  Frames(1, 0.25f);
  // Taken after one frame in which both tweens of the doomed object could run, so a later write by
  // either shows.
  const int before = writes;
  zen::DestroyImmediate(doomed);
  Frames(1, 0.25f);
  EXPECT_EQ(writes, before);
  EXPECT_FALSE(onDoomed.IsActive());
  // A lost target counts as stopped, not as completed.
  EXPECT_FALSE(onDoomed.IsComplete());
  // One second has passed since the destruction. If the sequence waited out the dead tween's
  // remaining 0.75 s, the next one would be only 0.25 s into its 0.5 s; it ends because the dead
  // one is skipped.
  Frames(3, 0.25f);
  EXPECT_FLOAT_EQ(other, 1.0f);
  EXPECT_TRUE(seq.IsComplete());
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
  object_->transform().SetLocalScale(zen::vec3::zero);
  zen::Tween a = zen::TweenScale(object_->transform(), zen::vec3::one, 1.0f).SetEase(zen::Ease::Linear);
  Frames(2, 0.25f);
  a.Kill();
  Frames(2, 0.25f);
  EXPECT_NEAR(ScaleX(), 0.5f, 1e-4f);
  zen::TweenScale(object_->transform(), zen::Vec3(2), 1.0f);
  // No frame runs between start and kill, so the jump to 2 comes from completing. The count is 1
  // because the tween killed earlier is no longer there to be counted.
  EXPECT_EQ(zen::KillTweensOf(object_->transform(), true), 1);
  EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
}

}  // namespace
