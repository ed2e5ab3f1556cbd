// The zenthos executable: play in a window, run headless, or one of the subcommands.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/commands.h"
#include "app/runner.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
  CLI::App app{"Zenthos: skim small planets, collect energy of your colour, take off when the tank is full."};
  app.set_version_flag("--version", std::string("zenthos ") + ZENTHOS_VERSION);

  zen::app::RunOptions run;
  std::string size;
  auto addCommon = [&](CLI::App& a, zen::app::CommonOptions& c) {
    a.add_option("--data-dir", c.dataDir, "Folder for save files and settings (default: the per-user data folder)");
    a.add_option("--seed", c.seed, "Seed of the shared random generator (0: from the clock)");
    a.add_flag("--mute", c.mute, "No sound");
  };
  addCommon(app, run.common);
  app.add_flag("--headless", run.common.headless, "Run without a window or sound device");
  app.add_flag("--fullscreen", run.common.fullscreen, "Start in full screen");
  app.add_option("--size", size, "Window size as WxH (default 1280x720)");
  app.add_option("--frames", run.frames, "Quit after this many frames (0: run until closed)");
  app.add_option("--scene", run.scene, "Scene to start in (default: the main menu)");
  app.add_option("--level", run.level, "Level to start when the scene is _Gameplay (0-based)");

  CLI::App* sim = app.add_subcommand("sim", "Play one level headless with a built-in pilot and print the result");
  zen::app::SimOptions simOptions;
  addCommon(*sim, simOptions.common);
  sim->add_option("--level", simOptions.level, "Level index (0-based)")->required();
  sim->add_option("--bot", simOptions.bot, "pilot (steers to spheres of its colour) or idle")
      ->check(CLI::IsMember({"pilot", "idle"}));
  sim->add_option("--seconds", simOptions.seconds, "Most seconds of game time to play");
  sim->add_flag("--json", simOptions.json, "Print the summary as JSON");
  sim->add_flag("--through-menu", simOptions.throughMenu,
                "Start at the main menu and reach the level, and come back, through its windows");

  CLI::App* shot = app.add_subcommand("shot", "Render a scene offscreen and write a PNG");
  zen::app::ShotOptions shotOptions;
  addCommon(*shot, shotOptions.common);
  shot->add_option("--scene", shotOptions.scene, "Scene name")->required();
  shot->add_option("--level", shotOptions.level, "Level to start when the scene is _Gameplay");
  shot->add_option("--frames", shotOptions.frames, "Frames to run before the picture is taken");
  shot->add_option("--out", shotOptions.out, "PNG file to write")->required();
  std::string shotSize;
  shot->add_option("--size", shotSize, "Picture size as WxH (default 1280x720)");

  CLI11_PARSE(app, argc, argv);

  auto parseSize = [](const std::string& text, zen::app::CommonOptions& c) {
    if (text.empty()) return true;
    int w = 0, h = 0;
    if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2 || w < 64 || h < 64 || w > 16384 || h > 16384) {
      std::fprintf(stderr, "zenthos: --size wants WxH, for example 1280x720\n");
      return false;
    }
    c.width = w;
    c.height = h;
    return true;
  };
  try {
    if (*sim) return zen::app::RunSim(simOptions);
    if (*shot) {
      if (!parseSize(shotSize, shotOptions.common)) return 2;
      return zen::app::RunShot(shotOptions);
    }
    if (!parseSize(size, run.common)) return 2;
    return zen::app::RunGame(run);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zenthos: %s\n", e.what());
    return 1;
  }
}
