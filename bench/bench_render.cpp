// Rendering speed on the GPU through SDL's offscreen driver (Mesa llvmpipe here): frames
// per second of the render test scene at 1280x720, and of ten 512x512 preview cameras
// with only the visible ones active versus all of them.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/window.h"

namespace {

std::unique_ptr<zen::Engine> MakeEngine(const char* scene) {
  zen::UseOffscreenVideo();
  zen::EngineConfig cfg;
  const std::filesystem::path data = std::filesystem::path(ZENTHOS_ASSETS_DIR).parent_path() / "tests" / "render" / "data";
  cfg.assetRoots = {data, ZENTHOS_ASSETS_DIR};
  cfg.dataDir = std::filesystem::temp_directory_path() / ("zenthos-bench-render-" + std::to_string(::getpid()));
  cfg.seed = 5;
  cfg.headless = false;
  cfg.mute = true;
  cfg.runStartupHooks = false;
  cfg.windowWidth = 1280;
  cfg.windowHeight = 720;
  cfg.withoutSubsystems = {"audio"};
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
// others are switched off as the level list does for elements out of view).
void BM_PreviewCameras(benchmark::State& state) {
  auto engine = MakeEngine("rt_cameras");
  const int active = static_cast<int>(state.range(0));
  for (int i = 0; i < 10; ++i) zen::SceneObject::Find("Preview " + std::to_string(i))->SetActive(i < active);
  RunFrames(state, *engine);
}
BENCHMARK(BM_PreviewCameras)->Arg(3)->Arg(10)->ArgName("active")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
