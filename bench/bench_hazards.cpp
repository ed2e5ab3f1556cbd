// One headless frame of the third planet in full play with its hazards: meteors up to the
// planet's most alive at once (the authored number, and the default of 100), the enemy ship
// with its fire, and the worms; game logic, physics and particles.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "gameplay/manager.h"
#include "gameplay/meteors.h"
#include "gameplay/pilot.h"
#include "save/level_manager.h"

namespace {

int MeteorsAlive(zen::Engine& engine) {
  int n = 0;
  for (auto& go : engine.objects()) n += go->GetComponent<ZenthosMeteor>() ? 1 : 0;
  return n;
}

void BM_HazardFrame(benchmark::State& state) {
  zen::EngineConfig cfg = zen::EngineConfig::Defaults();
  cfg.dataDir = std::filesystem::temp_directory_path() / "zenthos-bench-hazards";
  cfg.seed = 5;
  cfg.headless = true;
  cfg.mute = true;
  {
    zen::Engine engine(cfg);
    engine.Start();
    zen::SceneObject* pilot = zen::SceneObject::Create("Pilot");
    pilot->AddComponent<Pilot>();
    zen::DontDestroyOnLoad(pilot);
    zen::Prefs::SetString("HowToPlayWasShown", "");  // no first-run window pausing the level
    zen::SceneManager::LoadSceneAsync("_Gameplay");
    auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
    manager.StartNewLevel(2);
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
      if (level) level->SetMaxFuelCount(1e9f);  // keep the level going for the measurement
      if (level && level->Fuel() < 50) level->SetFuel(100);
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
