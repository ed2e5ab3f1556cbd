// Scene helpers: the swing that ignores pause, the key and toggle that switch an effect,
// the spin and the detach step.
#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "engine/render/particles.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "gameplay/cameras.h"
#include "gameplay/scene_helpers.h"
#include "hazard_fixture.h"

namespace zen::testing {
namespace {

class HelpersTest : public BareTest {};

// The y angle of a rotation, in (-180, 180].
float Yaw(const Quat& q) {
  // Folds the upper half of the circle onto negative angles, so 315 becomes -45 and the swing's
  // two ends can be compared as plain numbers.
  float y = EulerAngles(q).y;
  return y > 180 ? y - 360 : y;
}

TEST_F(HelpersTest, TheSwingKeepsGoingWhilePaused) {
  auto* swing = SceneObject::Create("swing")->AddComponent<camScript2>();
  Time::SetTimeScale(0);
  float lo = 1e9f, hi = -1e9f;
  int changes = 0;
  float previous = 0;
  // With the time scale at 0 only real time moves on, so a swing driven by game time would stay
  // put and fail the count of changes below.
  for (int f = 0; f < 120; ++f) {  // two seconds of real time: one full back-and-forth
    Frame();
    float y = Yaw(swing->transform().localRotation());
    lo = std::min(lo, y);
    hi = std::max(hi, y);
    if (f > 0 && std::abs(y - previous) > 1e-3f) ++changes;
    previous = y;
    // f = (sin(t pi) + 1) / 2 blends from +45 to -45 degrees.
    float t = static_cast<float>(Time::realtimeSinceStartup());
    // At t = 0.5 the sine is 1, the blend 1 and the angle -45; at t = 1.5 the blend is 0 and the
    // angle +45. The swing moves at most about 2.4 degrees a frame, so a tolerance of 3 covers one
    // frame of lag.
    float blend = (std::sin(t * glm::pi<float>()) + 1) * 0.5f;
    EXPECT_NEAR(y, 45.0f - 90.0f * blend, 3.0f) << "t " << t;
  }
  Time::SetTimeScale(1);
  EXPECT_GT(changes, 100);
  EXPECT_NEAR(hi, 45.0f, 1.0f);
  EXPECT_NEAR(lo, -45.0f, 1.0f);
}

TEST_F(HelpersTest, AKeyFlipsTheToggleAndTheToggleSwitchesTheEffect) {
  SceneObject* canvas = SceneObject::Create("canvas");
  canvas->AddComponent<Canvas>();
  SceneObject* toggleObject = SceneObject::Create("toggle");
  toggleObject->transform().SetParent(&canvas->transform(), false);
  auto* toggle = toggleObject->AddComponent<Toggle>();
  SceneObject* effect = SceneObject::Create("effect");
  auto* ps = effect->AddComponent<ParticleSystem>();
  auto* loop = SceneObject::Create("loop")->AddComponent<EffectButtonLoop>();
  loop->button = "e";
  loop->myToggle = Ref<Toggle>(toggle);
  loop->ps = Ref<ParticleSystem>(ps);
  Frame();
  EXPECT_FALSE(ps->emissionEnabled) << "off before the first frame";
  // Down and up each get a frame of their own, so the key is seen as pressed and is released again
  // before the next press.
  auto press = [&](const char* key) {
    RawInputEvent down(RawInputEvent::Type::KeyDown);
    down.key = key;
    RawInputEvent up(RawInputEvent::Type::KeyUp);
    up.key = key;
    InputState::Of(engine).Push(down);
    Frame();
    InputState::Of(engine).Push(up);
    Frame();
  };
  press("e");
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(ps->emissionEnabled);
  press("q");
  EXPECT_TRUE(ps->emissionEnabled) << "other keys do nothing";
  // No frame runs before the check, so the effect must follow the toggle's change at once and not
  // by being polled.
  toggle->SetIsOn(false);
  EXPECT_FALSE(ps->emissionEnabled) << "the toggle alone switches it too";
}

TEST_F(HelpersTest, SpinAndDetach) {
  SceneObject* parent = SceneObject::Create("parent");
  parent->transform().SetPosition(Vec3(5, 0, 0));
  SceneObject* child = SceneObject::Create("child");
  child->transform().SetParent(&parent->transform(), false);
  // With the parent at (5, 0, 0) this gives the world position (5, 2, 0), which must survive the
  // detaching.
  child->transform().SetLocalPosition(Vec3(0, 2, 0));
  child->AddComponent<ObjektNaMeste>();
  auto* spin = SceneObject::Create("spin")->AddComponent<RocketRotation>();
  Frame(60);
  EXPECT_EQ(child->transform().parent(), nullptr);
  EXPECT_EQ(child->transform().position(), Vec3(5, 2, 0));
  // 70 degrees a second about its own down axis: the forward axis turns to the left.
  Vec3 f = spin->transform().forward();
  // The angle is 0 when facing +z and negative towards -x. One second gives -70, and the tolerance
  // is a little more than one frame's turn of 1.17 degrees.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), -70.0f, 1.5f);
}

}  // namespace
}  // namespace zen::testing
