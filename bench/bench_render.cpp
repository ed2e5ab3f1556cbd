// Rendering speed on the GPU through SDL's offscreen driver (Mesa llvmpipe here): frames
// per second of the render test scene at 1280x720, and of ten 512x512 preview cameras
// with only the visible ones active versus all of them.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "offscreen_render_config.h"

namespace {

std::unique_ptr<zen::Engine> MakeEngine(const char* scene) {
  zen::EngineConfig cfg = zen::bench::OffscreenRenderConfig("render");
  cfg.seed = 5;
  auto engine = std::make_unique<zen::Engine>(cfg);
  engine->Start(scene);
  return engine;
}

void RunFrames(benchmark::State& state, zen::Engine& engine) {
  for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60.0f);  // uploads and warm-up
  glFinish();
  for (auto _ : state) {
    engine.Frame(1.0f / 60.0f);
    glFinish();  // count the GPU's work, not only its queueing
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  std::filesystem::remove_all(engine.config().dataDir);
}

void BM_TestScene720p(benchmark::State& state) {
  auto engine = MakeEngine("render_test");
  RunFrames(state, *engine);
}
BENCHMARK(BM_TestScene720p)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten preview cameras, each with its planet, of which the first `active` stay active (the
// others are switched off as the level list does for elements out of view); with none
// active, the cost of the rest of the frame, which switched-off previews must not add to.
void BM_PreviewCameras(benchmark::State& state) {
  auto engine = MakeEngine("rt_cameras");
  const int active = static_cast<int>(state.range(0));
  for (int i = 0; i < 10; ++i) zen::SceneObject::Find("Preview " + std::to_string(i))->SetActive(i < active);
  RunFrames(state, *engine);
}
BENCHMARK(BM_PreviewCameras)->Arg(3)->Arg(10)->Arg(0)->ArgName("active")->Unit(benchmark::kMillisecond)->UseRealTime();

// Headless: one camera over 2,000 renderers spread over 8 layers, its culling mask showing
// `layers` of them; the cost of finding what the camera draws.
void BM_CameraOverLayers(benchmark::State& state) {
  zen::EngineConfig cfg;
  cfg.assetRoots = {ZENTHOS_ASSETS_DIR};
  cfg.dataDir = std::filesystem::temp_directory_path() / ("zenthos-bench-layers-" + std::to_string(::getpid()));
  cfg.seed = 5;
  cfg.runStartupHooks = false;
  cfg.withoutSubsystems = {"audio", "physics", "ui"};
  {
    zen::Engine engine(cfg);
    for (int i = 0; i < 2000; ++i) {
      zen::SceneObject* go = zen::SceneObject::Create("r");
      go->SetLayer(8 + i % 8);
      go->transform().SetPosition(zen::Vec3(static_cast<float>(i % 40) - 20, static_cast<float>(i / 40) - 25, 60));
      go->AddComponent<zen::MeshFilter>()->primitive = "Box";
      go->AddComponent<zen::MeshRenderer>();
    }
    auto* cam = zen::SceneObject::Create("Cam")->AddComponent<zen::Camera>();
    const int layers = static_cast<int>(state.range(0));
    cam->cullingMask = 0;
    for (int l = 0; l < layers; ++l) cam->cullingMask |= 1u << (8 + l);
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
  }
  std::filesystem::remove_all(cfg.dataDir);
}
BENCHMARK(BM_CameraOverLayers)->Arg(1)->Arg(8)->ArgName("layers")->Unit(benchmark::kMicrosecond);

}  // namespace
