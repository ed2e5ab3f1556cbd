// What reaches behaviours from the renderer and input: animation clip timing, particle
// bursts and collisions against physics colliders, and scripted pointer presses on objects.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/collider.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "render_fixture.h"

namespace zen::testing {

// Records the callbacks this test cares about.
class Recorder final : public Behaviour {
  ZEN_OBJECT(Recorder, Behaviour)
 public:
  std::vector<std::string> calls;
  bool destroyOtherOnHit = false;
  void OnParticleCollision(SceneObject& other) override {
    calls.push_back("particle:" + other.name());
    if (destroyOtherOnHit) Destroy(&other);
  }
  void OnPointerDown() override { calls.push_back("down"); }
  void OnPointerUp() override { calls.push_back("up"); }
};
ZEN_REGISTER(Recorder, "RenderTests.Recorder") {}

namespace {

// Stands in for the UI layer's input hook: claims every new press while set.
bool g_claimPresses = false;
class Claimer final : public Subsystem {
 public:
  void BeginFrame() override {
    if (g_claimPresses && Input::rawPointer().pressed) Input::SetPointerClaimed(true);
  }
};
[[maybe_unused]] const bool kClaimer = [] {
  RegisterSubsystem({"test.claimer", kUiInputOrder + 1, [](Engine&, const EngineConfig&) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<Claimer>();
                     }});
  return true;
}();

class Behaviours : public ::testing::Test {
 protected:
  Behaviours() : harness(RenderOptions(false, 200, 100)), engine(harness.engine()) {}
  void Frames(int n) { harness.Step(n); }
  TestEngine harness;
  Engine& engine;
};

std::shared_ptr<AnimationClip> RiseClip() {
  auto clip = std::make_shared<AnimationClip>();
  TransformCurve arm;
  arm.path = "Arm";
  arm.position = {{0.0f, Vec3(0)}, {2.0f, Vec3(0, 4, 0)}};
  arm.rotation = {{0.0f, Identity()}, {2.0f, Euler(0, 90, 0)}};
  clip->curves.push_back(arm);
  clip->length = 0;  // stretched to the last key
  return clip;
}

TEST_F(Behaviours, AnimationClipPlaysByNameForItsLength) {
  SceneObject* root = SceneObject::Create("Worm");
  SceneObject* arm = SceneObject::Create("Arm");
  arm->transform().SetParent(&root->transform());
  auto* anim = root->AddComponent<Animation>();
  anim->AddClip(RiseClip(), "Take 001");
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->Play("idle"));
  ASSERT_TRUE(anim->Play("Take 001"));
  EXPECT_TRUE(anim->IsPlaying("Take 001"));
  Frames(60);  // one second: halfway
  EXPECT_NEAR(arm->transform().localPosition().y, 2.0f, 1e-3);
  EXPECT_NEAR(Angle(arm->transform().localRotation(), Euler(0, 45, 0)), 0.0f, 0.05f);
  EXPECT_TRUE(anim->isPlaying());
  Frames(59);
  EXPECT_TRUE(anim->isPlaying());
  Frames(2);  // past two seconds: ends on the last key
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_NEAR(arm->transform().localPosition().y, 4.0f, 1e-5);
  // Playback follows scaled time: paused, nothing moves.
  anim->Play("Take 001");
  engine.SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(arm->transform().localPosition().y, 0.0f, 1e-5);
  engine.SetTimeScale(1);
}

TEST_F(Behaviours, InlineClipsLoopAndCloneWithTheirObject) {
  SceneObject* root = SceneObject::Create("Spinner");
  auto* anim = root->AddComponent<Animation>();
  InlineClip spin;
  spin.clipName = "idle";
  spin.length = 1;
  spin.loop = true;
  TransformCurve self;
  self.position = {{0.0f, Vec3(0)}, {1.0f, Vec3(1, 0, 0)}};
  spin.curves.push_back(self);
  anim->inlineClips.push_back(spin);
  SceneObject* clone = Instantiate(*root, Vec3(0), Identity());
  auto* cloneAnim = clone->GetComponent<Animation>();
  ASSERT_TRUE(cloneAnim->Play("idle"));
  Frames(90);  // 1.5 s into a 1 s loop
  EXPECT_TRUE(cloneAnim->isPlaying());
  EXPECT_NEAR(clone->transform().localPosition().x, 0.5f, 1e-3);
}

TEST_F(Behaviours, HeadlessParticlesWithoutCollisionsAgeAndDieButStayPut) {
  auto jet = [](const char* name, bool collision) {
    auto* ps = SceneObject::Create(name)->AddComponent<ParticleSystem>();
    ps->collision = collision;
    ps->speed = 10;
    ps->lifetime = 0.5f;
    ps->rate = 60;
    ps->maxParticles = 20;
    return ps;
  };
  ParticleSystem* drawnOnly = jet("Smoke", false);
  ParticleSystem* colliding = jet("Fire", true);
  for (int frame = 0; frame < 60; ++frame) {
    Frames(1);
    ASSERT_EQ(drawnOnly->particleCount(), colliding->particleCount()) << "frame " << frame;
  }
  ASSERT_GT(drawnOnly->particleCount(), 0u);
  for (const auto& p : drawnOnly->particles()) EXPECT_EQ(p.position, Vec3(0));
  float farthest = 0;
  for (const auto& p : colliding->particles()) farthest = std::max(farthest, glm::length(p.position));
  EXPECT_GT(farthest, 1.0f);
}

TEST_F(Behaviours, ABurstEmitsForItsDurationOnlyAndPlayStartsItAgain) {
  auto* ps = SceneObject::Create("Stones")->AddComponent<ParticleSystem>();
  ps->rate = 100;
  ps->duration = 0.5f;
  ps->lifetime = 10;  // none dies within the test: the count is what was emitted
  ps->maxParticles = 1000;
  Frames(20);
  EXPECT_TRUE(ps->isPlaying());
  Frames(40);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_NEAR(static_cast<double>(ps->particleCount()), 50.0, 1.0) << "rate x duration, however the frames fall";
  Frames(60);
  EXPECT_NEAR(static_cast<double>(ps->particleCount()), 50.0, 1.0);
  ps->Play();
  Frames(60);
  EXPECT_NEAR(static_cast<double>(ps->particleCount()), 100.0, 2.0);
}

TEST_F(Behaviours, ParticleCollisionsReachBothSidesOncePerFrame) {
  SceneObject* emitter = SceneObject::Create("Fire");
  auto* ps = emitter->AddComponent<ParticleSystem>();
  ps->collision = true;
  ps->coneAngle = 0;
  ps->speed = 30;
  ps->lifetime = 2;
  ps->rate = 200;
  auto* fireLog = emitter->AddComponent<Recorder>();
  SceneObject* ship = SceneObject::Create("Ship");
  ship->transform().SetPosition(Vec3(0, 0, 5));
  ship->AddComponent<SphereCollider>()->SetRadius(1);
  auto* shipLog = ship->AddComponent<Recorder>();
  SceneObject* bystander = SceneObject::Create("Bystander");
  bystander->transform().SetPosition(Vec3(5, 0, 0));
  bystander->AddComponent<SphereCollider>();
  Frames(20);
  ASSERT_FALSE(fireLog->calls.empty());
  for (const auto& c : fireLog->calls) EXPECT_EQ(c, "particle:Ship");
  for (const auto& c : shipLog->calls) EXPECT_EQ(c, "particle:Fire");
  EXPECT_LE(fireLog->calls.size(), 20u);  // at most one per frame for the pair
  EXPECT_EQ(fireLog->calls.size(), shipLog->calls.size());
  // Particles stop at the collider: none travels beyond it.
  for (const auto& p : ps->particles()) EXPECT_LT(p.position.z, 4.01f);
  // A hit handler that destroys what it hit (the hostile-particle case) is safe.
  fireLog->destroyOtherOnHit = true;
  Frames(3);
  EXPECT_FALSE(SceneObject::Find("Ship"));
  size_t before = fireLog->calls.size();
  Frames(10);
  EXPECT_EQ(fireLog->calls.size(), before);
}

TEST_F(Behaviours, ScriptedPressesReachTheObjectUnderThePointer) {
  SceneObject* camObj = SceneObject::Create("Cam");
  camObj->SetTag("MainCamera");
  camObj->AddComponent<Camera>();
  SceneObject* button = SceneObject::Create("Blocker");
  button->transform().SetPosition(Vec3(0, 0, 10));
  button->AddComponent<BoxCollider>()->SetSize(Vec3(2));
  auto* log = button->AddComponent<Recorder>();
  const Vec2 centre(100, 50), corner(5, 5);
  ScriptedInput::Play({{0.05f, ScriptedEvent::PointerDown(centre)},
                       {0.10f, ScriptedEvent::PointerMove(corner)},
                       {0.15f, ScriptedEvent::PointerUp(corner)},    // released off the object
                       {0.20f, ScriptedEvent::PointerDown(corner)},  // pressed on nothing
                       {0.25f, ScriptedEvent::PointerUp(centre)}});
  Frames(20);
  EXPECT_EQ(log->calls, (std::vector<std::string>{"down", "up"}));
  // A press the UI claims (from its input hook, before objects are told) reaches neither
  // the object nor the game-facing queries, until it is released.
  log->calls.clear();
  g_claimPresses = true;
  ScriptedInput::Play({{0.0f, ScriptedEvent::PointerDown(centre)}, {0.05f, ScriptedEvent::PointerUp(centre)}});
  engine.Frame(1.0f / 60.0f);
  EXPECT_TRUE(Input::rawPointer().pressed);
  EXPECT_FALSE(Input::GetPointerDown());
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_TRUE(Input::IsPointerOverUI());
  Frames(5);
  EXPECT_FALSE(Input::GetPointerUp());
  EXPECT_FALSE(Input::IsPointerOverUI());  // the claim ended with the release
  g_claimPresses = false;
  EXPECT_TRUE(log->calls.empty());
}

}  // namespace
}  // namespace zen::testing
