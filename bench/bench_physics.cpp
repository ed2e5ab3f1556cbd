// Physics costs at the scale of a level: sphere-overlap placement tests around a planet,
// and a physics step with attracted bodies, static triggers and the planet.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"
#include "gameplay/gravity.h"
#include "gameplay/planet.h"

namespace {

using namespace zen;

EngineConfig BenchConfig() {
  EngineConfig cfg;
  cfg.dataDir = std::filesystem::temp_directory_path() / "zenthos-bench-physics";
  cfg.seed = 1;
  cfg.headless = true;
  cfg.mute = true;
  cfg.runStartupHooks = false;
  return cfg;
}

Vec3 OnShell(std::mt19937& rng, float radius) {
  std::normal_distribution<float> n;
  Vec3 v;
  do v = Vec3(n(rng), n(rng), n(rng));
  while (glm::length(v) < 1e-3f);
  return glm::normalize(v) * radius;
}

SceneObject* Planet() {
  SceneObject* planet = SceneObject::Create("planet");
  planet->SetTag("palnet");
  planet->AddComponent<SphereCollider>()->SetRadius(50);
  planet->AddComponent<GravityAttractor>()->gravity = -10;
  PlanetSpawn::planetStatic = planet;
  return planet;
}

void Spheres(std::mt19937& rng, int count, bool triggers) {
  for (int i = 0; i < count; ++i) {
    SceneObject* go = SceneObject::Create("sphere");
    go->transform().SetPosition(OnShell(rng, 51));
    auto* c = go->AddComponent<SphereCollider>();
    c->SetRadius(0.5f);
    c->SetIsTrigger(triggers);
  }
}

// 500 overlap tests of radius 8 on the spawn shell, 300 colliders placed: one level start.
void BM_OverlapSphere500(benchmark::State& state) {
  Engine engine(BenchConfig());
  std::mt19937 rng(3);
  Planet();
  Spheres(rng, 300, false);
  engine.Frame(0.02f);
  std::vector<Vec3> points;
  for (int i = 0; i < 500; ++i) points.push_back(OnShell(rng, 51));
  size_t found = 0;
  for (auto _ : state) {
    for (const Vec3& p : points) found += Physics::OverlapSphere(p, 8.0f, 1).size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["hits/query"] = static_cast<double>(found) / (500.0 * state.iterations());
}
BENCHMARK(BM_OverlapSphere500)->Unit(benchmark::kMillisecond);

struct StepScene {
  Engine engine{BenchConfig()};
  std::vector<Transform*> bodies;
  GravityAttractor* attractor = nullptr;
  StepScene() {
    std::mt19937 rng(5);
    attractor = Planet()->GetComponent<GravityAttractor>();
    Spheres(rng, 300, true);
    for (int i = 0; i < 150; ++i) {
      SceneObject* go = SceneObject::Create("body");
      go->transform().SetPosition(OnShell(rng, 51.0f + 0.5f));
      go->AddComponent<SphereCollider>()->SetRadius(0.5f);
      go->AddComponent<RigidBody>();
      go->AddComponent<GravityBody>();
      bodies.push_back(&go->transform());
    }
    for (int i = 0; i < 100; ++i) engine.Frame(0.02f);  // settle onto the surface
  }
};

// One physics step: the 150 pulls of a frame, then the world's step with its syncing and
// contact tracking.
void BM_PhysicsStep(benchmark::State& state) {
  StepScene scene;
  PhysicsWorld* world = PhysicsWorld::Current();
  for (auto _ : state) {
    for (Transform* t : scene.bodies) scene.attractor->Attract(*t);
    world->PhysicsStep(0.02f);
  }
  state.counters["pairs"] = static_cast<double>(world->contactPairCount());
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// A whole engine frame of the same scene (every behaviour, one step).
void BM_FrameWithGravity(benchmark::State& state) {
  StepScene scene;
  for (auto _ : state) scene.engine.Frame(0.02f);
}
BENCHMARK(BM_FrameWithGravity)->Unit(benchmark::kMicrosecond);

}  // namespace
