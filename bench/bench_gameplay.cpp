// One headless frame of a level in full play (game logic and physics), per planet.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "gameplay/manager.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "support/piloted_level.h"

namespace {

void BM_LevelFrame(benchmark::State& state) {
  zen::EngineConfig cfg = zen::testing::GameContentConfig();
  cfg.dataDir = std::filesystem::temp_directory_path() / "zenthos-bench-gameplay";
  cfg.seed = 3;
  cfg.headless = true;
  cfg.mute = true;
  {
    zen::Engine engine(cfg);
    engine.Start();
    zen::testing::StartPilotedLevel(static_cast<int>(state.range(0)));
    auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
    // Warm up: the planet loads and worms start coming out.
    for (int i = 0; i < 600; ++i) engine.Frame(1.0f / 60.0f);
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
// Planet 10 (level 9) has the most meteors: the busiest frame.
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Arg(2)->Arg(9)->Unit(benchmark::kMicrosecond);

}  // namespace
