// Cameras without a GPU: world-to-screen conversions, the main camera, culling masks and
// camera order as the renderer reports them.
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/scene_object.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "render_fixture.h"

namespace zen::testing {
namespace {

class Headless : public ::testing::Test {
 protected:
  // Each test gets its own engine and a 200x100 screen, since GoogleTest builds a new fixture for
  // every test.
  Headless() : harness(RenderOptions(false, 200, 100)), engine(harness.engine()) {}
  Camera* MakeCamera(const std::string& name, const Vec3& pos, const Quat& rot = Identity()) {
    SceneObject* go = SceneObject::Create(name);
    go->transform().SetPositionAndRotation(pos, rot);
    return go->AddComponent<Camera>();
  }
  SceneObject* MakeBox(const std::string& name, int layer, const Vec3& pos = Vec3(0, 0, 5)) {
    SceneObject* go = SceneObject::Create(name);
    go->SetLayer(layer);
    go->transform().SetPosition(pos);
    go->AddComponent<MeshFilter>()->primitive = "Box";
    go->AddComponent<MeshRenderer>();
    return go;
  }
  // Must stay declared before engine: members are initialised in declaration order, and engine is
  // a reference taken from harness.
  TestEngine harness;
  Engine& engine;
};

TEST_F(Headless, WorldToScreenAndBack) {
  // 90 degrees vertical on a 200x100 screen: at depth 10 the view spans y -10..10, x -20..20.
  Camera* cam = MakeCamera("Cam", Vec3(0));
  cam->fieldOfView = 90;
  // Half the view height at depth d is d * tan(45) = d, and the 2:1 screen makes half the width
  // 2d. So (-10, 5, 10) lands at x = 100 + 100 * (-10 / 20) = 50 and y = 50 + 50 * (5 / 10) = 75.
  // Screen y grows upwards, and z carries the depth in world units.
  struct Case {
    Vec3 world, screen;
  } cases[] = {
      {{0, 0, 10}, {100, 50, 10}},  {{20, 0, 10}, {200, 50, 10}}, {{0, -10, 10}, {100, 0, 10}},
      {{-10, 5, 10}, {50, 75, 10}}, {{0, 0, 2}, {100, 50, 2}},
  };
  for (const auto& c : cases) {
    Vec3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-3) << c.world.x << "," << c.world.y;
    EXPECT_NEAR(s.y, c.screen.y, 1e-3);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    // s still holds the depth in z; the pixel alone would fit a whole ray of points.
    Vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::length(back - c.world), 0.0f, 1e-3);
  }
  // A turned and moved camera: the ray through a point's pixel passes through the point.
  cam->transform().SetPositionAndRotation(Vec3(3, -2, 1), Euler(15, -40, 5));
  const Vec3 p(-4, 1, 9);
  Vec3 s = cam->WorldToScreenPoint(p);
  Ray ray = cam->ScreenPointToRay(Vec2(s));
  // Projects p onto the ray. The dot product is a distance along the ray only because direction
  // has unit length, which is checked below.
  Vec3 closest = ray.origin + ray.direction * glm::dot(p - ray.origin, ray.direction);
  EXPECT_NEAR(glm::length(closest - p), 0.0f, 1e-3);
  EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5);
  // A point behind the camera reports a negative depth.
  EXPECT_LT(cam->WorldToScreenPoint(cam->transform().position() - cam->transform().forward()).z, 0);
}

TEST_F(Headless, RenderTextureCameraMeasuresItsTexture) {
  Camera* cam = MakeCamera("Cam", Vec3(0));
  // The texture's size differs from the 200x100 screen, so a centre at x 32 and not 100 shows that
  // conversions measure the target.
  cam->targetTexture = RenderTexture::Make(64, 32);
  EXPECT_EQ(cam->pixelWidth(), 64);
  EXPECT_EQ(cam->pixelHeight(), 32);
  EXPECT_NEAR(cam->WorldToScreenPoint(Vec3(0, 0, 4)).x, 32.0f, 1e-3);
  engine.Frame(1.0f / 60.0f);
  EXPECT_TRUE(cam->targetTexture->IsCreated());  // created on first use, also without a GPU
  EXPECT_EQ(cam->targetTexture->renderedFrames(), 1u);
}

TEST_F(Headless, MainCameraIsTheFirstTaggedOneElseTheFirst) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = MakeCamera("A", Vec3(0));
  Camera* b = MakeCamera("B", Vec3(0));
  EXPECT_EQ(Camera::main(), a);
  b->gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), b);
  // b keeps its tag, but a disabled camera does not count, so the choice falls back to the
  // untagged a.
  b->SetEnabled(false);
  EXPECT_EQ(Camera::main(), a);
  a->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // Enabled and tagged, b would be the main camera again. The null result below therefore comes
  // from its destruction, with a still inactive, and not from a leftover disabled state.
  b->SetEnabled(true);
  DestroyImmediate(&b->gameObject());
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(Headless, CullingMasksChooseWhatEachCameraDraws) {
  const int planetLayer = Layers::NameToLayer("UI/Planet");
  ASSERT_EQ(planetLayer, 8);
  MakeBox("Ground", 0);
  MakeBox("Water", Layers::NameToLayer("Water"));
  MakeBox("Preview", planetLayer);
  // Hidden and Off share the default layer and the position of the other boxes, so counting either
  // one would raise Everything from 3 to 4.
  SceneObject* hidden = MakeBox("Hidden", 0);
  hidden->SetActive(false);
  SceneObject* off = MakeBox("Off", 0);
  off->GetComponent<MeshRenderer>()->SetEnabled(false);
  struct Case {
    const char* name;
    uint32_t mask;
    int expected;
  } cases[] = {
      {"Everything", Layers::kAll, 3},
      {"Nothing", 0u, 0},
      {"Preview only", Layers::GetMask({"UI/Planet"}), 1},
      {"All but previews", ~Layers::GetMask({"UI/Planet"}), 2},
      {"Default and water", Layers::GetMask({"Default", "Water"}), 2},
  };
  // The cameras are created in table order and with equal depth, so the statistics below can be
  // matched to the cases by index.
  for (const auto& c : cases) MakeCamera(c.name, Vec3(0))->cullingMask = c.mask;
  engine.Frame(1.0f / 60.0f);
  const auto& stats = engine.Get<RenderSystem>()->lastFrame();
  ASSERT_EQ(stats.cameras.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(stats.cameras[i].name, cases[i].name);
    EXPECT_EQ(stats.cameras[i].renderers, cases[i].expected) << cases[i].name;
  }
}

TEST_F(Headless, CamerasSkipWhatLiesOutsideTheirViewAndFollowLayerChanges) {
  // The camera at the origin looks along +z with 90 degrees vertically on a 2:1 screen.
  Camera* cam = MakeCamera("Cam", Vec3(0));
  cam->fieldOfView = 90;
  cam->cullingMask = Layers::GetMask({"Default"});
  // At z 5 the view reaches x -10..10. The centres at 10.9 and -16 both lie outside it, so those
  // two cases pass only if culling goes by the box's extent and not its centre.
  struct Case {
    const char* name;
    Vec3 position;
    float scale;
    bool seen;
  } cases[] = {
      {"ahead", {0, 0, 5}, 1, true},
      {"behind", {0, 0, -5}, 1, false},
      {"far left", {-30, 0, 5}, 1, false},
      {"edge overlaps the view", {10.9f, 0, 5}, 1, true},  // x of the view edge at z 5: 10
      {"large box reaching in", {-16, 0, 5}, 10, true},
      {"beyond the far plane", {0, 0, 2000}, 1, false},
  };
  for (const auto& c : cases) {
    SceneObject* box = MakeBox(c.name, 0, c.position);
    box->transform().SetLocalScale(Vec3(c.scale));
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(engine.Get<RenderSystem>()->lastFrame().cameras[0].renderers, c.seen ? 1 : 0) << c.name;
    // Removed at once, so that the next case counts its own box alone.
    DestroyImmediate(box);
  }
  // A renderer whose object moves to another layer is found under the new one.
  SceneObject* box = MakeBox("Mover", Layers::NameToLayer("Water"));
  // This frame runs with the box on its first layer. Without it, SetLayer would come before any
  // drawing, and a renderer left filed under its old layer would go unnoticed.
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(engine.Get<RenderSystem>()->lastFrame().cameras[0].renderers, 0);
  box->SetLayer(0);
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(engine.Get<RenderSystem>()->lastFrame().cameras[0].renderers, 1);
  box->SetLayer(Layers::NameToLayer("Water"));
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(engine.Get<RenderSystem>()->lastFrame().cameras[0].renderers, 0);
}

TEST_F(Headless, TextureCamerasFirstThenScreenCamerasByDepth) {
  // Creation order is kept different from the expected order: the late camera is made first and
  // the texture camera after both screen cameras, so only sorting can give the result below.
  MakeCamera("Screen late", Vec3(0))->depth = 5;
  MakeCamera("Screen early", Vec3(0))->depth = -1;
  MakeCamera("Preview", Vec3(0))->targetTexture = RenderTexture::Make(16, 16);
  Camera* inactive = MakeCamera("Inactive", Vec3(0));
  inactive->gameObject().SetActive(false);
  engine.Frame(1.0f / 60.0f);
  std::vector<std::string> order;
  for (const auto& c : engine.Get<RenderSystem>()->lastFrame().cameras) order.push_back(c.name);
  EXPECT_EQ(order, (std::vector<std::string>{"Preview", "Screen early", "Screen late"}));
}

}  // namespace
}  // namespace zen::testing
