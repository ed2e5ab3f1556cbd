// The subcommands of the zenthos executable; each lives in its own file of src/app/.
#pragma once
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/identity.h"
#include "save/runtime_level.h"

namespace zen::app {

// Exit codes of the executable, listed in --help.
inline constexpr int kExitFailure = 1;  // the run itself failed (content, display, files)
inline constexpr int kExitUsage = 2;    // the command line asked for something impossible

// A command-line value the game cannot use: one line, exit code kExitUsage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Options every way of running the game shares.
struct CommonOptions {
  bool headless = false;
  std::string dataDir;
  std::filesystem::path assets;  // --assets: the content folder; empty: searched for
  uint64_t seed = 0;
  bool mute = false;
  bool fullscreen = false;
  bool verbose = false;  // every log line on the terminal, not only warnings
  int width = 1280, height = 720;
  std::vector<std::filesystem::path> assetRoots;  // found by PrepareRun (or MakeConfig)
};

// Finds the content (runtime_error when there is none), resolves the data folder and
// sends the log to its file, quiet on the terminal below warnings unless verbose.
// Returns the scene names and planet count the caller checks its options against.
ContentIndex PrepareRun(CommonOptions& common);
// UsageError unless `level` is an index of the planet list.
void CheckLevel(int level, const ContentIndex& content);
// UsageError unless `scene` (when not empty) is in the build list.
void CheckScene(const std::string& scene, const ContentIndex& content);

// zenthos shot --scene NAME [--level N] [--frames N] --out FILE.png
struct ShotOptions {
  CommonOptions common;
  std::string scene;
  int level = -1;
  int frames = 60;
  std::string out;
};
// The options are checked by the command line (frames at least 1, a PNG path, a known scene).
int RunShot(const ShotOptions& options);

// zenthos sim --level N [--bot pilot|idle] [--seconds S] [--seed N] [--json] [--through-menu]
struct SimOptions {
  CommonOptions common;
  int level = 0;
  std::string bot = "pilot";
  float seconds = 240.0f;
  bool json = false;
  bool throughMenu = false;  // start at the main menu and press through its windows
};
int RunSim(const SimOptions& options);

// zenthos soak --levels N [--reloads M] [--seconds S]: levels back to back in one process.
struct SoakOptions {
  CommonOptions common;
  int levels = 100;
  int reloads = 0;
  float seconds = 30.0f;
};
int RunSoak(const SoakOptions& options);

// What one simulated level came to.
struct SimResult {
  bool finished = false;
  bool won = false;
  int score = 0;
  float fuel = 0;
  int wrongPicks = 0;
  Vantrel::Save::LevelData::StarsCount stars = Vantrel::Save::LevelData::StarsCount::Zero;
  float seconds = 0;
  int credits = 0;
  bool saved = true;  // the progress file holds the outcome
  // What lost the level ("fuel", "crash", "enemy", "meteor" or "worm"); empty unless lost.
  std::string cause;
};
SimResult Simulate(const SimOptions& options);
// The name of a star rating ("Zero" to "Three").
const char* StarsName(Vantrel::Save::LevelData::StarsCount stars);

// zenthos balance [--levels A-B] [--seeds N] [--jobs N] [--json|--markdown]
struct BalanceOptions {
  CommonOptions common;
  std::string levels;  // "A-B" or "A", planets numbered from 1; empty: all
  int seeds = 20;
  int jobs = 0;  // processes at once; 0: one per core
  float seconds = 600.0f;
  bool json = false, markdown = false;
};
int RunBalance(const BalanceOptions& options);

}  // namespace zen::app
