// The sky's frame cost on the GPU through SDL's offscreen driver (Mesa llvmpipe here) at
// 1280x720: frames of one camera with no sky, with stars only, and with stars, nebula and a
// sun. The sky's cost is the difference to the first; rebuilding its meshes (on a change of
// look or window size) is measured apart.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/sky.h"
#include "offscreen_render_config.h"

namespace {

std::unique_ptr<zen::Engine> MakeEngine() {
  zen::EngineConfig cfg = zen::bench::OffscreenRenderConfig("sky");
  auto engine = std::make_unique<zen::Engine>(cfg);
  engine->Start("render_test");
  return engine;
}

// 0: no sky, 1: stars, 2: stars, nebula and sun.
void BM_SkyFrame720p(benchmark::State& state) {
  auto engine = MakeEngine();
  for (zen::Camera* c : zen::Camera::allCameras()) c->gameObject().SetActive(false);
  auto* go = zen::SceneObject::Create("Sky camera");
  auto* camera = go->AddComponent<zen::Camera>();
  camera->farClipPlane = 2000;
  camera->backgroundColor = zen::Color(0.04f, 0.06f, 0.12f, 1);
  go->transform().SetPosition(zen::Vec3(0, 0, 0));
  go->transform().SetRotation(zen::Euler(zen::Vec3(-20, 35, 0)));
  if (state.range(0) > 0) {
    auto* sky = go->AddComponent<zen::Sky>();
    if (state.range(0) > 1) {
      sky->nebulaColor = zen::Color(0.3f, 0.2f, 0.6f, 0.5f);
      sky->nebulaColor2 = zen::Color(0.1f, 0.4f, 0.5f, 1);
      if (state.range(0) > 2) {
        sky->sunColor = zen::Color(1, 0.85f, 0.6f, 1);
        sky->sunDirection = zen::Vec3(0.3f, 0.3f, 0.9f);
      }
    }
  }
  for (int i = 0; i < 5; ++i) engine->Frame(1.0f / 60.0f);  // mesh build, uploads, warm-up
  glFinish();
  for (auto _ : state) {
    engine->Frame(1.0f / 60.0f);
    glFinish();
  }
  std::filesystem::remove_all(engine->config().dataDir);
}
BENCHMARK(BM_SkyFrame720p)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->ArgName("sky")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Generating the meshes of the full look for a 720-row camera.
void BM_SkyBuild(benchmark::State& state) {
  auto engine = MakeEngine();
  auto* sky = zen::SceneObject::Create("Sky")->AddComponent<zen::Sky>();
  sky->nebulaColor = zen::Color(0.3f, 0.2f, 0.6f, 0.5f);
  sky->sunColor = zen::Color(1, 0.85f, 0.6f, 1);
  for (auto _ : state) benchmark::DoNotOptimize(sky->Build(0.00145f, zen::Color(0, 0, 0)));
  std::filesystem::remove_all(engine->config().dataDir);
}
BENCHMARK(BM_SkyBuild)->Unit(benchmark::kMillisecond);

}  // namespace
