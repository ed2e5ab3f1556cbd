// zenthos soak: one process plays many levels back to back with the built-in pilot, on
// random planets with random seeds, reloading the gameplay scene in the middle of some
// levels, and watches for logged errors and for resident memory that keeps growing.
#include <fmt/format.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/commands.h"
#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "gameplay/pilot.h"
#include "save/level_manager.h"
#include "save/save_file.h"
#include "toolbox/registry.h"

namespace zen::app {

namespace {

// Resident memory of this process in bytes, or 0 when the system does not tell.
size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

double Megabytes(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// Counts the errors logged while it lives and keeps the first few to show.
struct ErrorWatch {
  int count = 0;
  std::vector<std::string> first;
  ErrorWatch() {
    SetLogSink([this](LogLevel level, std::string_view context, std::string_view message) {
      if (level != LogLevel::Error) return;
      if (++count <= 5) first.push_back(std::string(context) + ": " + std::string(message));
    });
  }
  ~ErrorWatch() { SetLogSink({}); }
};

}  // namespace

int RunSoak(const SoakOptions& options) {
  using namespace Vantrel::Save;
  CommonOptions common = options.common;
  common.headless = true;
  // Without a folder of its own the soak plays on a scratch one, never on the player's.
  std::filesystem::path scratch;
  if (common.dataDir.empty()) {
    // In memory where there is such a folder: the soak is about the game, not the disk.
    std::error_code ec;
    const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                    : std::filesystem::temp_directory_path();
    scratch = base / ("zenthos-soak-" + std::to_string(::getpid()));
    common.dataDir = scratch.string();
  }
  // With its folder chosen, the soak logs as every run does: all lines to the folder's log
  // file, the terminal only from warnings up unless --verbose.
  PrepareRun(common);
  ErrorWatch errors;
  int status = 0;
  {
    Engine engine(MakeConfig(common));
    engine.Start();
    SceneObject* pilot = SceneObject::Create("Pilot");
    pilot->AddComponent<Pilot>();
    DontDestroyOnLoad(pilot);

    auto& manager = RuntimeLevelManager::Instance();
    bool finished = false;
    int won = 0;
    ScopedSubscription onFinish(manager.OnLevelFinish, [&](const LevelData& data) {
      finished = true;
      if (data.isSucceeded) ++won;
    });
    std::mt19937_64 pick(common.seed ? common.seed : std::random_device{}());
    const int planets = std::max(PlanetsDB::LevelsCount, 1);
    const float dt = 1.0f / 60.0f;
    const auto frames = static_cast<int>(options.seconds / dt);
    size_t baseline = 0, bound = 0, peak = 0;
    const int baselineLevel = std::min(100, options.levels);
    std::printf("soak: %d levels of at most %.0f s, %d reloads, data in %s\n", options.levels, options.seconds,
                options.reloads, common.dataDir.c_str());

    for (int i = 0; i < options.levels; ++i) {
      const int level = static_cast<int>(pick() % static_cast<uint64_t>(planets));
      Random::InitState(pick());
      finished = false;
      StartLevelForPilot(level);
      // Reloads spread evenly over the levels, each halfway through its level.
      const int64_t reloadsHere =
          int64_t{i + 1} * options.reloads / options.levels - int64_t{i} * options.reloads / options.levels;
      for (int64_t r = 0; r < reloadsHere; ++r) {
        for (int f = 0; f < frames / 2 && !finished; ++f) engine.Frame(dt);
        if (!finished) manager.Restart();
      }
      for (int f = 0; f < frames && !finished; ++f) engine.Frame(dt);
      if (!finished) manager.FinishCurrentLevel(false);

      const int played = i + 1;
      if (played % 100 == 0 || played == options.levels || played == baselineLevel) {
        const size_t rss = ResidentBytes();
        peak = std::max(peak, rss);
        if (played == baselineLevel) {
          baseline = rss;
          bound = rss + rss / 20;
          std::printf("soak: memory bound %.1f MB (5 %% over the %.1f MB after level %d)\n", Megabytes(bound),
                      Megabytes(baseline), played);
        }
        std::printf("soak: level %d: resident %.1f MB, %d won, %d errors\n", played, Megabytes(rss), won, errors.count);
        std::fflush(stdout);
        if (bound && rss > bound) status = 1;
      }
    }
    onFinish.End();
    if (manager.Current()) manager.FinishCurrentLevel(false);
    const size_t last = ResidentBytes();
    std::printf(
        "soak: done: %d levels, %d won; resident %.1f MB at the end, %.1f MB at most, %+.1f %% from level %d\n",
        options.levels, won, Megabytes(last), Megabytes(peak),
        baseline ? 100.0 * (static_cast<double>(last) - static_cast<double>(baseline)) / static_cast<double>(baseline)
                 : 0.0,
        baselineLevel);
    if (status)
      std::fprintf(stderr, "zenthos soak: resident memory grew beyond the bound of %.1f MB\n", Megabytes(bound));
  }
  if (errors.count) {
    std::fprintf(stderr, "zenthos soak: %d errors logged; the first:\n", errors.count);
    for (auto& line : errors.first) std::fprintf(stderr, "  %s\n", line.c_str());
    status = 1;
  }
  if (!scratch.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
  }
  return status;
}

}  // namespace zen::app
