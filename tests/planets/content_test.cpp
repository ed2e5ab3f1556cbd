// Every planet the registry lists, played headless for a few seconds: it loads without a
// content error, its spheres keep their distance, its ship starts above the ground, and its
// preview is a picture of the same planet on the preview layer that fits its camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/template.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "gameplay/enemy.h"
#include "gameplay/level_fixture.h"
#include "gameplay/spheres.h"
#include "toolbox/registry.h"

namespace zen::testing {
namespace {

constexpr int kPlanets = 10;

class PlanetContentTest : public LevelTest, public ::testing::WithParamInterface<int> {
 protected:
  PlanetContentTest() {
    SetLogSink([this](LogLevel severity, std::string_view context, std::string_view message) {
      if (severity == LogLevel::Error) errors.push_back(std::string(context) + ": " + std::string(message));
    });
  }
  ~PlanetContentTest() override { SetLogSink(nullptr); }
  std::vector<std::string> errors;
};

// The radius of the ground the ship must not touch: the largest "palnet" sphere at the centre.
float GroundRadius(SceneObject& planet) {
  float r = 0;
  for (Transform* t : planet.transform().children())
    if (t->gameObject().CompareTag("palnet"))
      if (auto* c = t->gameObject().GetComponent<SphereCollider>(); c && glm::length(t->position()) < 1e-3f)
        r = std::max(r, c->radius());
  return r;
}

const PlanetGenerator* GeneratorOf(const SceneObject& go) { return go.GetComponent<PlanetGenerator>(); }

TEST(PlanetRegistry, ListsTenPlanetsWithAPreviewEach) {
  TestEngine harness(LevelOptions());
  ASSERT_NE(PlanetsDB::Instance(), nullptr);
  EXPECT_EQ(PlanetsDB::LevelsCount, kPlanets);
  EXPECT_EQ(PlanetsDB::Instance()->UIPlanets.size(), PlanetsDB::Instance()->ScenePlanets.size());
}

TEST_P(PlanetContentTest, LoadsAndPlaysCleanlyWithSpacedSpheresAndItsOwnPreview) {
  const int index = GetParam();
  ASSERT_LT(index, PlanetsDB::LevelsCount);
  StartLevel(index);
  SceneObject* planet = GameplayManager::instance ? &GameplayManager::instance->gameObject() : nullptr;
  ASSERT_NE(planet, nullptr);

  // The ship starts clear of the ground.
  SceneObject* ship = Ship();
  ASSERT_NE(ship, nullptr);
  const float ground = GroundRadius(*planet);
  EXPECT_GT(ground, 10.0f) << "the planet has a ground collider tagged palnet";
  EXPECT_GT(glm::length(ship->transform().position()), ground + 1.0f) << "ship spawned above the surface";

  Frame(180);

  std::vector<Vec3> spheres;
  for (auto& go : engine.objects())
    if (go->GetComponent<ZenthoFuelScript>()) spheres.push_back(go->transform().position());
  EXPECT_GE(spheres.size(), 20u);
  for (size_t a = 0; a < spheres.size(); ++a)
    for (size_t b = a + 1; b < spheres.size(); ++b)
      ASSERT_GE(glm::distance(spheres[a], spheres[b]), 8.0f) << "spheres " << a << " and " << b;

  EXPECT_TRUE(errors.empty()) << errors.front();

  // An enemy flies over every planet; on the first three it is a scout without hostile fire.
  SceneObject* enemy = SceneObject::Find("vraj");
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(!enemy->GetComponentsInChildren<ParticleDestroyShip>(true).empty(), index >= 3)
      << "hostile fire on planet " << index + 1;

  // The preview: the same planet (seed, palette, ring) on the preview layer, with its mesh.
  auto preview = Resources::Load<Template>(PlanetsDB::Instance()->UIPlanets[index].value);
  ASSERT_TRUE(preview) << PlanetsDB::Instance()->UIPlanets[index].value;
  SceneObject* shown = Instantiate(*preview);
  ASSERT_NE(shown, nullptr);
  const int previewLayer = Layers::NameToLayer("UI/Planet");
  EXPECT_EQ(shown->layer(), previewLayer);
  for (Transform* t : shown->transform().children()) EXPECT_EQ(t->gameObject().layer(), previewLayer);
  const PlanetGenerator* a = GeneratorOf(*planet);
  const PlanetGenerator* b = GeneratorOf(*shown);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->seed, b->seed);
  EXPECT_EQ(a->palette, b->palette);
  EXPECT_EQ(a->ringOuter > 0, b->ringOuter > 0);
  auto* filter = shown->GetComponent<MeshFilter>();
  ASSERT_TRUE(filter && filter->sharedMesh());
  EXPECT_GT(filter->sharedMesh()->triangleCount(), 1000u);

  // The list shows the preview at 1/100 scale to a 45-degree camera 2 units away whose far
  // plane is at 3: the planet and its ring must fit inside that view, not be cut at its edges.
  const MeshBounds& bounds = filter->sharedMesh()->bounds();
  const Vec3 reach = glm::max(glm::abs(bounds.min), glm::abs(bounds.max)) * 0.01f;
  const float extent = std::max({reach.x, reach.y, reach.z});
  EXPECT_LE(extent, 2.0f * std::sin(glm::radians(22.5f))) << "the preview reaches past the camera's view";
}

INSTANTIATE_TEST_SUITE_P(EveryPlanet, PlanetContentTest, ::testing::Range(0, kPlanets),
                         [](const auto& p) { return "Planet" + std::to_string(p.param + 1); });

}  // namespace
}  // namespace zen::testing
