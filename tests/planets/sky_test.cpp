// The sky's generated meshes and which look a camera draws; the planet generator's seas,
// craters and rings.
#include "engine/render/sky.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "support/test_engine.h"

namespace zen::testing {
namespace {

// Builds skies and planets from their settings and checks vertices, colours and draw items
// directly, without looking at a rendered picture. The sky tests start an engine, add Sky
// components to scene objects and call Build for the meshes or AppendTo for what a camera would
// draw. The planet tests need no engine: they pass PlanetSettings to GeneratePlanet and compare
// the result with a plain planet of the same seed.
class SkyTest : public ::testing::Test {
 protected:
  // The render tests' small scene: a camera and a few meshes, no UI.
  static TestEngineOptions Options() {
    return {.content = Content::None,
            .rootsBefore = {std::filesystem::path(ZENTHOS_ASSETS_DIR).parent_path() / "tests" / "render" / "data",
                            ZENTHOS_ASSETS_DIR},
            .area = "sky"};
  }
  SkyTest() : harness(Options()), engine(harness.engine()) { engine.Start("render_test"); }
  // Declared before the reference below because members are initialised in this order and the
  // engine comes from the harness.
  TestEngine harness;
  Engine& engine;
};

// 60 degrees is 1.047 radians; divided by 720 that is about 0.00145 radians a row.
constexpr float kPixel = 0.00145f;  // 60 degrees over 720 rows

TEST_F(SkyTest, TheSameSeedGivesTheSameStarsAndAnotherSeedOthers) {
  auto* go = SceneObject::Create("Sky");
  auto* sky = go->AddComponent<Sky>();
  sky->starCount = 500;
  auto a = sky->Build(kPixel, Color(0, 0, 0));
  auto b = sky->Build(kPixel, Color(0, 0, 0));
  ASSERT_TRUE(a.stars);
  // Four corners for each of 500 stars make 2000 vertices.
  EXPECT_EQ(a.stars->positions.size(), 500u * 4) << "one quad per star";
  EXPECT_EQ(a.stars->positions, b.stars->positions);
  EXPECT_FALSE(a.dome) << "no nebula and no sun: the camera's clear colour is the sky";
  EXPECT_FALSE(a.sun);
  sky->seed = 2;
  EXPECT_NE(sky->Build(kPixel, Color(0, 0, 0)).stars->positions, a.stars->positions);
  // Stars lie on the sky sphere, inside the dome and beyond the sun.
  for (const Vec3& p : a.stars->positions) ASSERT_NEAR(glm::length(p), 0.98f, 0.01f);
}

TEST_F(SkyTest, ANebulaAndASunTintTheDomeAroundTheSun) {
  auto* sky = SceneObject::Create("Sky")->AddComponent<Sky>();
  sky->sunColor = Color(1, 0.8f, 0.5f, 1);
  sky->sunDirection = Vec3(0, 0, 1);
  const Color night(0.04f, 0.06f, 0.12f);
  auto m = sky->Build(kPixel, night);
  ASSERT_TRUE(m.dome && m.sun);
  // Brightest toward the sun, the night colour on the far side.
  float toward = 0, away = 1;
  // The start values make a missing direction fail: with no vertex near the sun toward stays 0,
  // and with none opposite away stays 1.
  for (size_t i = 0; i < m.dome->positions.size(); ++i) {
    const Vec3 d = glm::normalize(m.dome->positions[i]);
    const Color& c = m.dome->colors[i];
    // Within about 2.6 degrees of the sun; the far side below is a wider cone of about 26 degrees.
    if (d.z > 0.999f) toward = std::max(toward, c.r);
    if (d.z < -0.9f) away = std::min(away, c.r);
  }
  EXPECT_GT(toward, 0.5f);
  EXPECT_NEAR(away, night.r, 0.01f);
  sky->nebulaColor = Color(0.5f, 0.2f, 0.8f, 0.6f);
  // Alpha 0 switches the sun off although its colour is still set, leaving the nebula as the only
  // reason for a dome.
  sky->sunColor.a = 0;
  auto n = sky->Build(kPixel, night);
  ASSERT_TRUE(n.dome);
  EXPECT_FALSE(n.sun);
  int tinted = 0;
  // Each comparison adds 0 or 1. A vertex counts as tinted when its blue is above 0.17, the
  // night's 0.12 plus 0.05.
  for (const Color& c : n.dome->colors) tinted += c.b > night.b + 0.05f;
  EXPECT_GT(tinted, static_cast<int>(n.dome->colors.size()) / 10) << "the nebula covers part of the sky";
  EXPECT_LT(tinted, static_cast<int>(n.dome->colors.size())) << "and leaves dark sky between its clouds";
}

TEST_F(SkyTest, ACameraDrawsTheScenesSkyOnlyWhenItCarriesOne) {
  auto* camObject = SceneObject::Create("Camera");
  auto* camera = camObject->AddComponent<Camera>();
  std::vector<DrawItem> items;
  Sky::AppendTo(*camera, items);
  EXPECT_TRUE(items.empty()) << "no Sky on the camera: nothing drawn";
  EXPECT_EQ(Sky::For(*camera), nullptr);

  auto* own = camObject->AddComponent<Sky>();
  EXPECT_EQ(Sky::For(*camera), own);
  auto* planetSky = SceneObject::Create("Planet")->AddComponent<Sky>();
  EXPECT_EQ(Sky::For(*camera), planetSky) << "the scene's own sky sets the look";
  planetSky->gameObject().SetActive(false);
  EXPECT_EQ(Sky::For(*camera), own);
  // Active again before it is destroyed, so that its absence afterwards comes from the destruction
  // and not from being switched off.
  planetSky->gameObject().SetActive(true);
  Destroy(&planetSky->gameObject());
  engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(Sky::For(*camera), own) << "a destroyed scene sky is forgotten";

  camera->farClipPlane = 1000;
  camObject->transform().SetPosition(Vec3(5, 0, 0));
  Sky::AppendTo(*camera, items);
  ASSERT_EQ(items.size(), 1u) << "stars only";
  // Column 3 of the matrix is the translation, so the sky moves with the camera.
  EXPECT_NEAR(items[0].model[3].x, 5.0f, 1e-4f) << "centred on the camera";
  // 0.9 x 1000 = 900. Stars sit at 0.98 of that, 882, and so stay in front of the far plane.
  EXPECT_NEAR(items[0].model[0].x, 900.0f, 1e-2f) << "at nine tenths of the far plane";
}

TEST(PlanetGeneratorTest, SeasLieFlatCratersDentAndRingsCircleTheEquator) {
  PlanetSettings s;
  s.seed = 9;
  s.radius = 10;
  s.amplitude = 0.1f;
  auto plain = GeneratePlanet(s);
  s.seaLevel = 0.5f;
  auto sea = GeneratePlanet(s);
  int atSea = 0;
  for (const Vec3& p : sea->positions) {
    const float r = glm::length(p);
    EXPECT_GE(r, 10.0f - 1e-3f) << "nothing below the sea";
    // A vertex at exactly the base radius of 10 is sea surface; higher ones are land. At least a
    // fifth must be sea for the level of 0.5 to have had an effect.
    atSea += std::abs(r - 10.0f) < 1e-3f;
  }
  EXPECT_GT(atSea, static_cast<int>(sea->positions.size()) / 5);

  // The same settings object is used throughout, so each part switches off the feature before it.
  s.seaLevel = 0;
  s.craters = 12;
  auto cratered = GeneratePlanet(s);
  // Craters move vertices but add none, so the two meshes have equal counts.
  ASSERT_EQ(cratered->positions.size(), plain->positions.size());
  EXPECT_NE(cratered->positions, plain->positions);
  EXPECT_EQ(GeneratePlanet(s)->positions, cratered->positions) << "the same seed, the same craters";

  s.craters = 0;
  s.ringInner = 1.5f;
  s.ringOuter = 2.0f;
  auto ringed = GeneratePlanet(s);
  ASSERT_GT(ringed->positions.size(), plain->positions.size());
  // Ring vertices follow the ground's, so starting at the plain planet's count visits the ring
  // alone. Its radii are multiples of the planet's: 1.5 x 10 = 15 and 2 x 10 = 20.
  for (size_t i = plain->positions.size(); i < ringed->positions.size(); ++i) {
    const Vec3& p = ringed->positions[i];
    ASSERT_NEAR(p.y, 0.0f, 1e-5f);
    ASSERT_GE(glm::length(p), 15.0f - 1e-3f);
    ASSERT_LE(glm::length(p), 20.0f + 1e-3f);
  }
  // Refused are a ring that starts inside the planet, at 0.9 of its radius, and one whose outer
  // edge lies within its inner edge.
  for (auto [inner, outer] : {std::pair{0.9f, 2.0f}, std::pair{1.6f, 1.5f}}) {
    s.ringInner = inner;
    s.ringOuter = outer;
    EXPECT_THROW(GeneratePlanet(s), std::invalid_argument) << inner << " " << outer;
  }
}

// Along a direction the ground lies at its nearest vertex, whatever a ring beside it holds.
TEST(PlanetGeneratorTest, TheGroundRadiusIsThatOfTheNearestGroundVertex) {
  PlanetSettings s;
  s.seed = 4;
  s.radius = 10;
  s.amplitude = 0.2f;
  // Has to match the 3 passed to PlanetGroundRadius below.
  s.subdivisions = 3;
  auto plain = GeneratePlanet(s);
  s.ringInner = 1.2f;
  s.ringOuter = 1.8f;
  auto ringed = GeneratePlanet(s);
  for (const Vec3& d : {Vec3(1, 0, 0), Vec3(0.3f, 0.9f, -0.2f), Vec3(-1, -1, 1)}) {
    // A cosine is never below -1, so starting at -2 lets the first vertex be taken.
    float nearest = -2, expected = 0;
    for (const Vec3& p : plain->positions)
      if (glm::dot(glm::normalize(p), glm::normalize(d)) > nearest)
        nearest = glm::dot(glm::normalize(p), glm::normalize(d)), expected = glm::length(p);
    // Seven times the direction must give the same radius: only where it points matters, not its
    // length.
    EXPECT_FLOAT_EQ(PlanetGroundRadius(*plain, 3, d * 7.0f), expected);
    EXPECT_FLOAT_EQ(PlanetGroundRadius(*ringed, 3, d), expected) << "the ring is not ground";
  }
  // 0 stands for "no ground found": here the mesh has fewer subdivisions than asked for, and below
  // the direction has no length.
  EXPECT_EQ(PlanetGroundRadius(*plain, 4, Vec3(1, 0, 0)), 0.0f) << "made with fewer subdivisions";
  EXPECT_EQ(PlanetGroundRadius(*plain, 3, Vec3(0)), 0.0f);
}

}  // namespace
}  // namespace zen::testing
