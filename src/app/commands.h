// The subcommands of the zenthos executable; each lives in its own file of src/app/.
#pragma once
#include <cstdint>
#include <string>

#include "save/runtime_level.h"

namespace zen::app {

// Options every way of running the game shares.
struct CommonOptions {
  bool headless = false;
  std::string dataDir;
  uint64_t seed = 0;
  bool mute = false;
  bool fullscreen = false;
  int width = 1280, height = 720;
};

// zenthos shot --scene NAME [--level N] [--frames N] --out FILE.png
struct ShotOptions {
  CommonOptions common;
  std::string scene;
  int level = -1;
  int frames = 60;
  std::string out;
};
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
  // Why a lost level was lost: "fuel", "crash", "crash into a meteor" or "shot down" (the
  // ship was destroyed by hostile fire and the fuel ran out after).
  std::string cause;
};
SimResult Simulate(const SimOptions& options);
// The name of a star rating ("Zero" to "Three").
const char* StarsName(Vantrel::Save::LevelData::StarsCount stars);

}  // namespace zen::app
