// The test scene drawn on the GPU (offscreen EGL): what a player must see, checked by pixel.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/draw2d.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/render_texture_link.h"
#include "engine/render/renderer.h"
#include "render_fixture.h"

namespace zen::testing {
namespace {

class SceneGpu : public ::testing::Test {
 protected:
  void SetUp() override {
    harness = MakeGpuEngine();
    ASSERT_NE(harness, nullptr);
    engine = &harness->engine();
    engine->Start("render_test");
    for (int i = 0; i < 30; ++i) engine->Frame(1.0f / 60.0f);  // particles under way
  }
  Vec2 ScreenOf(const char* name) {
    SceneObject* go = SceneObject::Find(name);
    EXPECT_NE(go, nullptr) << name;
    return go ? Vec2(Camera::main()->WorldToScreenPoint(go->transform().position())) : Vec2(0);
  }
  std::unique_ptr<TestEngine> harness;
  Engine* engine = nullptr;
};

TEST_F(SceneGpu, PlanetInTheCentreClearColourAtTheCornersPreviewOnTheQuad) {
  Picture pic = ReadScreen(*engine);
  ASSERT_EQ(pic.width, 320);
  ASSERT_EQ(pic.height, 180);
  // Clear colour (0.1, 0.1, 0.2) at every corner.
  for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 179}, {319, 179}})
    EXPECT_TRUE(Near(pic.At(x, y), 26, 26, 51)) << x << "," << y;
  // The planet's palette runs from dark to light orange: red over green over blue.
  Rgba centre = pic.At(160, 90);
  EXPECT_GT(centre.r, 60);
  EXPECT_GT(centre.r, centre.g + 20);
  EXPECT_GT(centre.g, centre.b);
  // The quad shows the preview camera's green sphere (the red decoy is on a layer the
  // preview camera does not render).
  Vec2 quad = ScreenOf("Screen Quad");
  Rgba shown = pic.At(static_cast<int>(quad.x), static_cast<int>(quad.y));
  EXPECT_GT(shown.g, 150);
  EXPECT_LT(shown.r, 80);
}

TEST_F(SceneGpu, ParticlesAndPrimitivesAppearWhereTheCameraPutsThem) {
  Picture pic = ReadScreen(*engine);
  auto differsFromClear = [&](Vec2 p) {
    return !Near(pic.At(static_cast<int>(p.x), static_cast<int>(p.y)), 26, 26, 51, 12);
  };
  for (const char* name : {"Box", "Cylinder", "Cone", "Capsule"}) EXPECT_TRUE(differsFromClear(ScreenOf(name))) << name;
  // Sparks rise from their emitter: somewhere just above it is not the clear colour.
  Vec2 sparks = ScreenOf("Sparks");
  bool seen = false;
  for (int dy = 0; dy < 30 && !seen; ++dy)
    for (int dx = -6; dx <= 6 && !seen; ++dx) seen = differsFromClear(sparks + Vec2(dx, dy));
  EXPECT_TRUE(seen);
}

TEST_F(SceneGpu, OnlyParticlesThatMayReachIntoTheViewAreDrawn) {
  SceneObject::Find("Sparks")->SetActive(false);
  Camera& cam = *Camera::main();
  const Transform& eye = cam.transform();
  const float distance = 5, size = 0.5f;
  const float halfWidth = distance * std::tan(glm::radians(cam.fieldOfView) / 2) * cam.aspect();
  const Vec3 ahead = eye.position() + eye.forward() * distance;
  struct Case {
    const char* name;
    Vec3 position;
    bool drawn;
  } cases[] = {
      {"ahead", ahead, true},
      {"behind", eye.position() - eye.forward() * distance, false},
      {"centred on the right edge", ahead + eye.right() * halfWidth, true},
      {"three sizes beyond the right edge", ahead + eye.right() * (halfWidth + 3 * size), false},
  };
  for (const auto& c : cases) {
    SceneObject* go = SceneObject::Create(c.name);
    go->transform().SetPosition(c.position);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->speed = 0;
    ps->size = ps->endSize = size;
    ps->lifetime = 10;
    ps->Emit(4);
    engine->Frame(1.0f / 60.0f);
    const auto& cameras = engine->Get<RenderSystem>()->lastFrame().cameras;
    auto main = std::find_if(cameras.begin(), cameras.end(),
                             [&](const CameraStats& s) { return s.name == cam.gameObject().name(); });
    ASSERT_NE(main, cameras.end());
    EXPECT_EQ(main->particles, 4) << c.name;
    EXPECT_EQ(main->particlesDrawn, c.drawn ? 4 : 0) << c.name;
    DestroyImmediate(go);
  }
}

TEST_F(SceneGpu, RenderTextureHoldsOnlyTheCulledLayer) {
  auto* link = SceneObject::Find("Preview Camera")->GetComponent<RenderTextureLink>();
  ASSERT_TRUE(link && link->texture());
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(RenderBackend::Active()->ReadTarget(*link->texture(), rgba));
  auto at = [&](int x, int y) {
    const uint8_t* p = &rgba[(y * 128 + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
  };
  Rgba centre = at(64, 64), corner = at(2, 2);
  EXPECT_TRUE(Near(centre, 26, 230, 51, 8));  // the green sphere, unlit, decoy not drawn
  EXPECT_EQ(corner.a, 0);                     // transparent clear around it
  EXPECT_TRUE(Near(corner, 0, 0, 0, 0)) << corner.r << " " << corner.g << " " << corner.b;
}

TEST_F(SceneGpu, PropertyBlockRecoloursOneRendererOnly) {
  // Two boxes share one material; a block turns the left one red.
  auto material = std::make_shared<Material>();
  material->color = Color(0, 0, 1, 1);
  material->lit = false;
  MeshRenderer* r[2];
  for (int i = 0; i < 2; ++i) {
    SceneObject* go = SceneObject::Create("Block " + std::to_string(i));
    go->transform().SetPosition(Vec3(i == 0 ? -0.6f : 0.6f, 0.5f, -4.0f));
    go->transform().SetLocalScale(Vec3(0.5f));
    go->AddComponent<MeshFilter>()->primitive = "Box";
    r[i] = go->AddComponent<MeshRenderer>();
    r[i]->material = material;
  }
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color(1, 0, 0, 1));
  r[0]->SetPropertyBlock(block);
  engine->Frame(1.0f / 60.0f);
  Picture pic = ReadScreen(*engine);
  Vec3 a = Camera::main()->WorldToScreenPoint(r[0]->transform().position());
  Vec3 b = Camera::main()->WorldToScreenPoint(r[1]->transform().position());
  EXPECT_TRUE(Near(pic.At(int(a.x), int(a.y)), 255, 0, 0));
  EXPECT_TRUE(Near(pic.At(int(b.x), int(b.y)), 0, 0, 255));
}

TEST_F(SceneGpu, TwoDimensionalQuadsDrawOverTheSceneClippedAndTextured) {
  // An A8 glyph-style texture: left half opaque, right half empty.
  std::vector<uint8_t> alpha(8 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) alpha[y * 8 + x] = x < 4 ? 255 : 0;
  auto glyph = Texture2D::Create(8, 8, TextureFormat::A8, alpha.data());
  glyph->filterLinear = false;
  Picture before = ReadScreen(*engine);
  Draw2D& d = Draw2D::Current();
  d.DrawRect({10, 10, 40, 40}, Color(1, 1, 1, 1));
  d.PushClip({100, 10, 20, 40});
  d.DrawRect({90, 10, 40, 40}, Color(0, 1, 0, 1));  // only x 100..120 survives
  d.PopClip();
  d.DrawTexture({200, 10, 40, 40}, glyph, {0, 0, 1, 1}, Color(1, 0, 1, 1));
  Picture pic = ReadScreen(*engine);
  EXPECT_TRUE(Near(pic.At(30, 30), 255, 255, 255));
  EXPECT_TRUE(Near(pic.At(110, 30), 0, 255, 0));
  auto same = [&](int x, int y) {
    Rgba a = pic.At(x, y), b = before.At(x, y);
    return Near(a, b.r, b.g, b.b, 0);
  };
  EXPECT_TRUE(same(95, 30));                        // clipped away: the scene shows
  EXPECT_TRUE(Near(pic.At(205, 30), 255, 0, 255));  // opaque half of the glyph
  EXPECT_TRUE(same(235, 30));                       // transparent half
  EXPECT_FALSE(same(205, 30));
}

// Opaque images are drawn without blending; a texture that gains transparent texels, or
// a see-through tint, must blend again.
TEST_F(SceneGpu, ImagesBlendOnlyWhereTheyLetTheSceneThrough) {
  std::vector<uint8_t> blue(4 * 4 * 4);
  for (size_t i = 0; i < blue.size(); i += 4) blue[i + 2] = blue[i + 3] = 255;
  auto image = Texture2D::Create(4, 4, TextureFormat::RGBA8, blue.data());
  image->filterLinear = false;
  Picture before = ReadScreen(*engine);
  Draw2D::Current().DrawTexture({10, 10, 40, 40}, image);
  Draw2D::Current().DrawTexture({60, 10, 40, 40}, image, {0, 0, 1, 1}, Color(1, 1, 1, 0.5f));
  Picture pic = ReadScreen(*engine);
  EXPECT_TRUE(Near(pic.At(30, 30), 0, 0, 255));
  const Rgba under = before.At(80, 30), half = pic.At(80, 30);
  EXPECT_TRUE(Near(half, under.r / 2, under.g / 2, (under.b + 255) / 2, 3));

  std::vector<uint8_t> clear(4 * 4 * 4, 0);
  image->SetPixels(0, 0, 4, 4, clear.data());
  engine->Frame(1.0f / 60.0f);  // a fresh 2D list
  before = ReadScreen(*engine);
  Draw2D::Current().DrawTexture({10, 10, 40, 40}, image);
  pic = ReadScreen(*engine);
  const Rgba scene = before.At(30, 30);
  EXPECT_TRUE(Near(pic.At(30, 30), scene.r, scene.g, scene.b, 0));
}

// A texture's alike middle is drawn as a plain colour: tinted like sampling would tint it,
// while a rect that reaches the rim still samples and blends it in.
TEST_F(SceneGpu, AlikeTexelsDrawAsTheTintedTexel) {
  std::vector<uint8_t> px(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool middle = x >= 2 && x <= 5 && y >= 2 && y <= 5;
      uint8_t* p = &px[(y * 8 + x) * 4];
      p[0] = middle ? 200 : 0, p[1] = middle ? 100 : 0, p[2] = middle ? 50 : 255, p[3] = middle ? 255 : 0;
    }
  auto box = Texture2D::Create(8, 8, TextureFormat::RGBA8, px.data());
  Picture before = ReadScreen(*engine);
  Draw2D::Current().DrawTexture({10, 10, 40, 40}, box, {0.375f, 0.375f, 0.25f, 0.25f}, Color(0.5f, 1, 1, 1));
  Draw2D::Current().DrawTexture({60, 10, 80, 40}, box, {0.25f, 0.25f, 0.5f, 0.5f});
  Picture pic = ReadScreen(*engine);
  EXPECT_TRUE(Near(pic.At(11, 11), 100, 100, 50, 1));
  EXPECT_TRUE(Near(pic.At(48, 48), 100, 100, 50, 1));
  EXPECT_TRUE(Near(pic.At(100, 30), 200, 100, 50, 1));
  // The outermost pixels read half the transparent rim: half the scene shows through.
  const Rgba under = before.At(60, 30), edge = pic.At(60, 30);
  EXPECT_FALSE(Near(edge, 200, 100, 50, 8));
  EXPECT_FALSE(Near(edge, under.r, under.g, under.b, 8));
}

// A render texture gets its storage when a camera first draws into it; until then it
// shows, and reads back, as what it is made as: transparent black.
TEST_F(SceneGpu, RenderTextureNoCameraDrewIsTransparent) {
  auto target = RenderTexture::Make(32, 32);
  ASSERT_TRUE(target->Create());
  Picture before = ReadScreen(*engine);
  Draw2D::Current().DrawTexture({10, 10, 40, 40}, target);
  Picture pic = ReadScreen(*engine);
  const Rgba scene = before.At(30, 30);
  EXPECT_TRUE(Near(pic.At(30, 30), scene.r, scene.g, scene.b, 0));

  std::vector<uint8_t> rgba;
  ASSERT_TRUE(RenderBackend::Active()->ReadTarget(*target, rgba));
  ASSERT_EQ(rgba.size(), 32u * 32u * 4u);
  EXPECT_TRUE(std::all_of(rgba.begin(), rgba.end(), [](uint8_t b) { return b == 0; }));

  // Once a camera has drawn into it, an image shows what the camera saw.
  SceneObject* cam = SceneObject::Create("Late Preview");
  cam->transform().SetPosition(Vec3(0, 0, -8));
  auto* camera = cam->AddComponent<Camera>();
  camera->targetTexture = target;
  camera->backgroundColor = Color(1, 0, 0, 1);
  engine->Frame(1.0f / 60.0f);
  Draw2D::Current().DrawTexture({10, 10, 40, 40}, target);
  pic = ReadScreen(*engine);
  EXPECT_TRUE(Near(pic.At(12, 12), 255, 0, 0));
}

TEST_F(SceneGpu, ScreenshotWritesThePictureAsPng) {
  auto file = engine->config().dataDir / "shot.png";
  ASSERT_TRUE(engine->Get<RenderSystem>()->Screenshot(file));
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  Picture png{std::vector<uint8_t>(data, data + w * h * 4), w, h};
  stbi_image_free(data);
  Picture screen = ReadScreen(*engine);
  ASSERT_EQ(png.width, screen.width);
  ASSERT_EQ(png.height, screen.height);
  EXPECT_EQ(png.pixels, screen.pixels);
  EXPECT_TRUE(Near(png.At(0, 179), 26, 26, 51));  // top-left: PNG rows run top first
}

}  // namespace
}  // namespace zen::testing
