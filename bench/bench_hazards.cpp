// One headless frame of the sixth planet in full play with its hazards: meteors up to the
// planet's most alive at once (the authored number, and the default of 100), the enemy ship
// with its fire, and the worms; game logic, physics and particles.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "gameplay/manager.h"
#include "gameplay/meteors.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "support/piloted_level.h"

namespace {

int MeteorsAlive(zen::Engine& engine) {
  int n = 0;
  for (auto& go : engine.objects()) n += go->GetComponent<ZenthosMeteor>() ? 1 : 0;
  return n;
}

void BM_HazardFrame(benchmark::State& state) {
  zen::EngineConfig cfg = zen::testing::GameContentConfig();
  cfg.dataDir = std::filesystem::temp_directory_path() / "zenthos-bench-hazards";
  cfg.seed = 5;
  cfg.headless = true;
  cfg.mute = true;
  {
    zen::Engine engine(cfg);
    engine.Start();
    zen::testing::StartPilotedLevel(5);  // the sixth planet: meteors, the enemy and worms
    auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
    for (int i = 0; i < 10 && !GameplayManager::instance; ++i) engine.Frame(1.0f / 60.0f);
    if (!GameplayManager::instance) {
      state.SkipWithError("the planet did not load");
      return;
    }
    const int most = static_cast<int>(state.range(0));
    if (most > 0) GameplayManager::instance->MaxMeteorsOnLevel = most;
    // Warm up: meteors fill the sky and worms start coming out.
    for (int i = 0; i < 600; ++i) engine.Frame(1.0f / 60.0f);
    auto level = manager.Current();
    double alive = 0;
    for (auto _ : state) {
      zen::testing::KeepLevelGoing(level.get());
      engine.Frame(1.0f / 60.0f);
      state.PauseTiming();
      alive += MeteorsAlive(engine);
      state.ResumeTiming();
    }
    state.counters["meteors"] = alive / static_cast<double>(state.iterations());
    state.counters["objects"] = static_cast<double>(engine.objects().size());
    state.counters["most"] = GameplayManager::instance ? GameplayManager::instance->MaxMeteorsOnLevel : 0;
    if (manager.Current()) manager.FinishCurrentLevel(false);
  }
  std::filesystem::remove_all(cfg.dataDir);
}
// 0: the planet's own number of meteors.
BENCHMARK(BM_HazardFrame)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
