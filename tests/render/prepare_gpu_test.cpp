// What a loaded scene may spawn later is on the GPU before its first spawn: templates named
// by fields (also through other templates and lists) are uploaded in the first frame.
#include <gtest/gtest.h>

#include "engine/core/reachable.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "render_fixture.h"

namespace zen::testing {
namespace {

class Spawner : public Behaviour {
  ZEN_OBJECT(Spawner, Behaviour)
 public:
  std::shared_ptr<Template> prefab;
  std::vector<std::shared_ptr<Template>> others;
};
ZEN_REGISTER(Spawner, "Tests.Spawner") {
  t.Field("prefab", &Spawner::prefab);
  t.Field("others", &Spawner::others);
}

// A template of one box with a mesh of its own, so nothing else in the scene shares it.
std::shared_ptr<Template> BoxTemplate(const char* name) {
  auto t = Template::FromJson(Json::parse(std::string(R"({"name":")") + name +
                                          R"(","components":[{"type":"MeshFilter"},{"type":"MeshRenderer"}]})"),
                              name);
  t->root().GetComponent<MeshFilter>()->mesh = MakeBox(Vec3(0.5f));
  return t;
}

TEST(PrepareGpu, TemplatesNamedByTheSceneDrawWithoutUploadsAtTheirFirstSpawn) {
  auto harness = MakeGpuEngine();
  ASSERT_NE(harness, nullptr);
  Engine& engine = harness->engine();
  engine.Start("render_test");
  // A spawner naming one template directly and, through a list, one whose root names a
  // third; the first also names itself back (a cycle the walk must end).
  auto direct = BoxTemplate("Direct"), listed = BoxTemplate("Listed"), nested = BoxTemplate("Nested");
  direct->root().AddComponent<Spawner>()->prefab = direct;
  listed->root().AddComponent<Spawner>()->prefab = nested;
  auto* spawner = SceneObject::Create("Spawner")->AddComponent<Spawner>();
  spawner->prefab = direct;
  spawner->others = {listed};

  int nestedVisits = 0, liveVisits = 0;
  ForEachTemplateComponent(engine, [&](Component& c) {
    nestedVisits += c.gameObject().name() == "Nested" ? 1 : 0;
    liveVisits += c.gameObject().name() == "Spawner" ? 1 : 0;
  });
  EXPECT_EQ(nestedVisits, static_cast<int>(nested->root().components().size()));  // each once
  EXPECT_EQ(liveVisits, 0);  // the scene's own objects are drawn, and made, by its first frame

  engine.Frame(1.0f / 60.0f);  // prepares, then draws the scene
  auto* backend = engine.Get<RenderSystem>()->backend();
  const uint64_t prepared = backend->uploads();
  for (auto* t : {direct.get(), listed.get(), nested.get()}) Instantiate(*t, Vec3(0), Identity());
  engine.Frame(1.0f / 60.0f);
  EXPECT_GT(engine.Get<RenderSystem>()->lastFrame().cameras.at(0).renderers, 0);
  EXPECT_EQ(backend->uploads(), prepared);
}

}  // namespace
}  // namespace zen::testing
