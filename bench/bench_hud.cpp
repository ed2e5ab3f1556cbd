// One headless frame of a level in full play with the in-level HUD: game logic, physics
// and the UI layer's layout and visuals, with the pilot flying. The second argument turns
// the HUD canvas off, to show what the HUD itself costs.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "support/piloted_level.h"

namespace {

void BM_LevelFrameWithHud(benchmark::State& state) {
  zen::EngineConfig cfg = zen::testing::GameContentConfig();
  cfg.dataDir = std::filesystem::temp_directory_path() / "zenthos-bench-hud";
  cfg.seed = 3;
  cfg.headless = true;
  cfg.mute = true;
  const bool hud = state.range(1) != 0;
  {
    zen::Engine engine(cfg);
    engine.Start();
    zen::testing::StartPilotedLevel(static_cast<int>(state.range(0)));
    auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
    // Warm up: the planet loads, worms start coming out, pickups flash their pop-ups.
    for (int i = 0; i < 600; ++i) engine.Frame(1.0f / 60.0f);
    zen::SceneObject* canvas = zen::SceneObject::Find("InLevelCanvas");
    if (!canvas)
      state.SkipWithError("the in-level scene has no InLevelCanvas");
    else
      canvas->SetActive(hud);
    auto level = manager.Current();
    for (auto _ : state) {
      zen::testing::KeepLevelGoing(level.get());
      engine.Frame(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(engine.objects().size());
    if (manager.Current()) manager.FinishCurrentLevel(false);
  }
  std::filesystem::remove_all(cfg.dataDir);
}
BENCHMARK(BM_LevelFrameWithHud)
    ->ArgNames({"level", "hud"})
    ->ArgsProduct({{0, 1, 2}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
