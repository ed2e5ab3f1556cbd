// The main menu on the GPU through SDL's offscreen driver at 1280x720: one frame of the
// level list with ten elements, with only the three visible previews rendering (as the
// list runs) against all ten previews on, and with none for the cost of the rest.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/window.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/menu_windows.h"

namespace {

using Vantrel::UI::Windows::LevelListWindow;
using Vantrel::UI::Windows::SplashScreenWindow;

std::unique_ptr<zen::Engine> MakeMenu() {
  zen::UseOffscreenVideo();
  zen::EngineConfig cfg = zen::testing::GameContentConfig();
  // The menu tests' planet registry: ten levels over the game's three planets.
  cfg.assetRoots.insert(cfg.assetRoots.begin(),
                        std::filesystem::path(ZENTHOS_ASSETS_DIR).parent_path() / "tests" / "menu" / "data");
  cfg.dataDir = std::filesystem::temp_directory_path() / ("zenthos-bench-menu-" + std::to_string(::getpid()));
  cfg.seed = 5;
  cfg.headless = false;
  cfg.mute = true;
  cfg.windowWidth = 1280;
  cfg.windowHeight = 720;
  cfg.withoutSubsystems = {"audio"};
  auto engine = std::make_unique<zen::Engine>(cfg);
  engine->Start();
  engine->Frame(1.0f / 60.0f);
  return engine;
}

LevelListWindow* OpenList() {
  auto& controller = *Vantrel::UI::Windows::Base::WindowsManager::Instance()->controller();
  if (auto* splash = dynamic_cast<SplashScreenWindow*>(controller.Current())) splash->PlayButtonBehaviour();
  return dynamic_cast<LevelListWindow*>(controller.Current());
}

void BM_MenuFrame(benchmark::State& state) {
  auto engine = MakeMenu();
  LevelListWindow* list = OpenList();
  if (!list || list->elements().size() != 10) {
    state.SkipWithError("the level list did not open with ten elements");
    return;
  }
  if (state.range(0) != 3)
    for (auto& element : list->elements()) element->MarkRendering(state.range(0) == 10);
  int rendering = 0;
  for (auto& element : list->elements()) rendering += element->renderingGroup()->activeSelf() ? 1 : 0;
  for (int i = 0; i < 5; ++i) engine->Frame(1.0f / 60.0f);  // uploads and warm-up
  glFinish();
  for (auto _ : state) {
    engine->Frame(1.0f / 60.0f);
    glFinish();  // count the GPU's work, not only its queueing
  }
  state.counters["previews"] = rendering;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  engine.reset();
  std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                              ("zenthos-bench-menu-" + std::to_string(::getpid())));
}
BENCHMARK(BM_MenuFrame)
    ->Arg(3)
    ->Arg(10)
    ->Arg(0)
    ->ArgName("previews")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace
