// Materials, property blocks and meshes: values by property name, per-renderer overrides,
// primitive and planet geometry, glTF loading, texture pixel updates.
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/render/draw2d.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "render_fixture.h"

namespace zen::testing {
namespace {

TEST(PropertyBlock, OverridesOneRendererAndLeavesTheMaterialAlone) {
  TestEngine harness(RenderOptions(false));
  auto material = std::make_shared<Material>();
  material->color = Color(0, 0, 1, 1);
  material->SetFloat("_Glow", 0.5f);
  MeshRenderer* r[2];
  for (auto*& renderer : r) {
    renderer = SceneObject::Create("R")->AddComponent<MeshRenderer>();
    // Both renderers share one material object, so an override that leaked into it would show on
    // r[1].
    renderer->material = material;
  }
  MaterialPropertyBlock block;
  r[0]->GetPropertyBlock(block);
  EXPECT_TRUE(block.isEmpty());
  block.SetColor("_Color", Color(1, 0, 0, 1));
  block.SetVector("_MainTex_ST", Vec4(2, 2, 0.5f, 0));
  block.SetFloat("_Glow", 2.0f);
  r[0]->SetPropertyBlock(block);
  block.SetColor("_Color", Color(0, 1, 0, 1));  // the renderer kept a copy

  EXPECT_EQ(r[0]->EffectiveColor(), Color(1, 0, 0, 1));
  EXPECT_EQ(r[1]->EffectiveColor(), Color(0, 0, 1, 1));
  EXPECT_EQ(material->color, Color(0, 0, 1, 1));
  EXPECT_EQ(material->ResolveVector("_MainTex_ST", r[0]->propertyBlock()), Vec4(2, 2, 0.5f, 0));
  EXPECT_EQ(material->ResolveFloat("_Glow", r[0]->propertyBlock()), 2.0f);
  EXPECT_EQ(material->ResolveFloat("_Glow", r[1]->propertyBlock()), 0.5f);
  // Names the block lacks fall through to the material.
  EXPECT_EQ(material->ResolveColor("_EmissionColor", r[0]->propertyBlock()), material->emission);

  MaterialPropertyBlock copy;
  r[0]->GetPropertyBlock(copy);
  EXPECT_EQ(copy.GetColor("_Color"), Color(1, 0, 0, 1));
  r[0]->SetPropertyBlock(MaterialPropertyBlock());  // an empty block removes the override
  // The pointer is null, not an empty block, and lookups then go straight to the material.
  EXPECT_EQ(r[0]->propertyBlock(), nullptr);
  EXPECT_EQ(r[0]->EffectiveColor(), Color(0, 0, 1, 1));
}

TEST(Meshes, PrimitivesAndPlanetsFaceOutwards) {
  PlanetSettings planet;
  planet.seed = 3;
  planet.subdivisions = 3;
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
  } cases[] = {{"sphere", MakeSphere()}, {"box", MakeBox()},         {"cylinder", MakeCylinder()},
               {"cone", MakeCone()},     {"capsule", MakeCapsule()}, {"planet", GeneratePlanet(planet)}};
  for (const auto& c : cases) {
    const Mesh& m = *c.mesh;
    ASSERT_GT(m.triangleCount(), 0u) << c.name;
    int inward = 0;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const Vec3 &a = m.positions[m.indices[i]], &b = m.positions[m.indices[i + 1]], &d = m.positions[m.indices[i + 2]];
      // Edges taken in index order give the face normal that the winding implies. It points
      // outwards if it agrees with the direction from the centre of the bounds to the triangle's
      // centroid. This works for these shapes because each surrounds its centre without folding
      // back over itself.
      Vec3 n = glm::cross(b - a, d - a);
      // A triangle without area has no direction: its dot product would be about 0 and could be
      // counted as inward.
      if (glm::length(n) < 1e-9f) continue;  // degenerate pole triangles
      if (glm::dot(n, (a + b + d) / 3.0f - m.bounds().center()) <= 0) ++inward;
    }
    EXPECT_EQ(inward, 0) << c.name;
  }
  // The quad faces -z, toward a camera looking along +z.
  auto quad = MakeQuad();
  // The stored normal and the winding are checked separately, because either could be flipped
  // without the other.
  EXPECT_EQ(quad->normals[0], vec3::back);
  EXPECT_EQ(glm::normalize(glm::cross(quad->positions[quad->indices[1]] - quad->positions[quad->indices[0]],
                                      quad->positions[quad->indices[2]] - quad->positions[quad->indices[0]])),
            vec3::back);
  EXPECT_EQ(PrimitiveByName("Cube"), Primitive(PrimitiveType::Box));
  EXPECT_EQ(PrimitiveByName("Teapot"), nullptr);
}

TEST(Meshes, PlanetIsDisplacedColouredAndReproducible) {
  PlanetSettings s;
  s.seed = 9;
  s.radius = 2;
  s.amplitude = 0.1f;
  s.subdivisions = 3;
  s.palette = {Color(0, 0, 1), Color(1, 0, 0)};
  // Equal settings must give exactly equal positions, with no tolerance; below, a new seed alone
  // must change them.
  auto a = GeneratePlanet(s), b = GeneratePlanet(s);
  EXPECT_EQ(a->positions, b->positions);
  s.seed = 10;
  auto c = GeneratePlanet(s);
  EXPECT_NE(a->positions, c->positions);
  float lo = 1e9f, hi = 0;
  bool lowBlue = false, highRed = false;
  for (size_t i = 0; i < a->positions.size(); ++i) {
    float r = glm::length(a->positions[i]);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
    // The amplitude is a fraction of the radius: 2 * (1 - 0.1) = 1.8 and 2 * (1 + 0.1) = 2.2. At
    // least one vertex within 0.01 of each end must carry nearly the pure first or last palette
    // colour.
    if (r < 1.81f && a->colors[i].b > 0.99f) lowBlue = true;
    if (r > 2.19f && a->colors[i].r > 0.99f) highRed = true;
  }
  EXPECT_NEAR(lo, 1.8f, 1e-3);  // the lowest point sinks by the amplitude
  EXPECT_NEAR(hi, 2.2f, 1e-3);
  EXPECT_TRUE(lowBlue);
  EXPECT_TRUE(highRed);
  s.subdivisions = 9;
  EXPECT_THROW(GeneratePlanet(s), std::invalid_argument);
}

TEST(Meshes, GltfTriangleArrivesMirroredIntoLeftHandedSpace) {
  auto mesh = LoadGltfMesh(std::filesystem::path(ZENTHOS_TEST_DATA) / "meshes" / "triangle.gltf");
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->positions.size(), 3u);
  // The node moves the triangle 2 along +z of the file, which is -z here.
  EXPECT_EQ(mesh->positions[0], Vec3(0, 0, -2));
  EXPECT_EQ(mesh->positions[1], Vec3(1, 0, -2));
  EXPECT_EQ(mesh->positions[2], Vec3(0, 1, -2));
  // It faces +z in the file (toward a viewer there), so -z here; corners re-wound.
  EXPECT_EQ(mesh->indices, (std::vector<uint32_t>{0, 2, 1}));
  EXPECT_EQ(mesh->normals[0], vec3::back);
  EXPECT_EQ(mesh->colors[0], Color(1, 0.5f, 0.25f, 1));  // base colour factor
  EXPECT_EQ(LoadGltfMesh(std::filesystem::path(ZENTHOS_TEST_DATA) / "meshes" / "missing.gltf"), nullptr);
}

TEST(Textures, PixelUpdatesStayInsideTheTexture) {
  auto t = Texture2D::Create(4, 2, TextureFormat::A8);
  uint64_t v = t->version();
  const uint8_t patch[2] = {7, 9};
  // The arguments are x, y, width and height. A8 holds one byte per pixel, so row 1 of a texture 4
  // wide begins at byte 4 and the patch lands in bytes 6 and 7.
  t->SetPixels(2, 1, 2, 1, patch);
  EXPECT_EQ(t->pixels()[6], 7);
  EXPECT_EQ(t->pixels()[7], 9);
  EXPECT_GT(t->version(), v);
  // x 3 plus width 2 ends at 5 on a texture 4 wide: an overhanging patch throws and is not cut to
  // fit.
  EXPECT_THROW(t->SetPixels(3, 1, 2, 1, patch), std::out_of_range);
  EXPECT_THROW(t->SetPixels(-1, 0, 1, 1, patch), std::out_of_range);
  EXPECT_THROW(Texture2D::Create(0, 4, TextureFormat::RGBA8), std::invalid_argument);
  EXPECT_THROW(RenderTexture::Make(8, 8, 12), std::invalid_argument);
}

TEST(Draw2DList, ClipsNestAndEachFrameStartsAfresh) {
  TestEngine harness(RenderOptions(false));
  Engine& engine = harness.engine();
  engine.Frame(1.0f / 60.0f);
  Draw2D& d = Draw2D::Current();
  d.PushClip({0, 0, 100, 100});
  // A nested clip is cut down to the one around it. This one spans 50..150 and the outer one
  // 0..100, which leaves 50..100 on both axes, or {50, 50, 50, 50}.
  d.PushClip({50, 50, 100, 100});
  // This rectangle spans 0..10 and lies wholly outside the clip, yet it is still recorded: each
  // quad stores the clip in force when it was drawn.
  d.DrawRect({0, 0, 10, 10}, Color());
  d.PopClip();
  d.DrawRect({0, 0, 10, 10}, Color());
  d.PopClip();
  d.PopClip();  // unbalanced: ignored
  d.DrawRect({0, 0, 10, 10}, Color());
  ASSERT_EQ(d.quads().size(), 3u);
  EXPECT_EQ(d.quads()[0].clip, (Rect{50, 50, 50, 50}));
  EXPECT_EQ(d.quads()[1].clip, (Rect{0, 0, 100, 100}));
  EXPECT_FALSE(d.quads()[2].clipped);
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(engine.Get<RenderSystem>()->lastFrame().quads2d, 0);  // last frame's list is not drawn again
  // d still refers to the list in use after the frame. The three earlier quads are gone from it,
  // so the count becomes 1, not 4.
  d.DrawRect({0, 0, 1, 1}, Color());
  EXPECT_EQ(d.quads().size(), 1u);
}

}  // namespace
}  // namespace zen::testing
