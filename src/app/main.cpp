// The zenthos executable: play in a window, run headless, or one of the subcommands.
// Every refusal is one line on stderr and exit code 2; see --help.
#include <fmt/format.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/commands.h"
#include "app/registration.h"
#include "app/runner.h"

namespace {

// Printed below the option list of --help. The exit codes are spelled out here by hand, so they
// must stay in step with kExitFailure and kExitUsage.
constexpr const char* kFooter =
    "Levels are numbered from 0: --level N plays the planet the game shows as \"Planet N+1\".\n"
    "Exit status: 0 done; 1 the run failed (no content, no display, a file that cannot be written);\n"
    "2 usage error (an unknown option or a value the game cannot use).";

// Turns WxH text into the width and height. Empty text means the option was not given and keeps
// the defaults, and nothing is stored until both numbers have passed, so a refused size leaves the
// options as they were.
void ParseSize(const std::string& text, zen::app::CommonOptions& c) {
  if (text.empty()) return;
  int w = 0, h = 0;
  char rest = 0;
  // The trailing %c is there to catch leftovers: "1280x720" converts two values and passes,
  // "1280x720p" converts three and is refused, and "1280" converts only one.
  if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 64 || h < 64 || w > 16384 || h > 16384)
    throw zen::app::UsageError("--size " + text + ": wants WxH between 64x64 and 16384x16384, for example 1280x720");
  c.width = w;
  c.height = h;
}

// The parser alone would take "-1" for the largest seed, and a number past the largest
// for a wrapped one.
const CLI::Validator kSeedText(
    [](std::string& text) -> std::string {
      // 20 is the number of digits in the largest 64-bit value, so longer text cannot fit.
      // Demanding digits throughout also turns away signs, spaces and decimal points.
      const bool digits = !text.empty() && text.size() <= 20 &&
                          std::all_of(text.begin(), text.end(), [](unsigned char ch) { return std::isdigit(ch); });
      // Up to 19 digits always fit. At exactly 20 the two texts have equal length, so comparing
      // them as text orders them as numbers: one ending in 1616 instead of 1615 sorts after the
      // limit and is refused. An empty answer tells the parser the value is accepted.
      if (digits && (text.size() < 20 || text <= "18446744073709551615")) return "";
      return text + " is not a whole number from 0 to 18446744073709551615";
    },
    "");

// The parser alone would wrap a number of frames past the largest into some other number.
const CLI::Validator kFramesText(
    [](std::string& text) -> std::string {
      // Reads into the same signed type that --frames is stored in, so a number too large comes
      // back as an error. A minus sign is still accepted: "-5" passes here and is refused by main
      // after the parse.
      int64_t value = 0;
      const char* end = text.data() + text.size();
      const auto [stop, error] = std::from_chars(text.data(), end, value);
      // Stopping short of the end means trailing text, as in "12x", which would otherwise count as
      // 12.
      if (!text.empty() && error == std::errc() && stop == end) return "";
      return text + " is not a whole number of frames up to 9223372036854775807";
    },
    "");

// An empty value would quietly stand for the default.
CLI::Validator NotEmpty(const char* what) {
  // The validator keeps the pointer and not a copy of the text, so `what` has to outlive the
  // parser; string literals do.
  return CLI::Validator([what](std::string& text) { return text.empty() ? std::string("needs ") + what : ""; }, "");
}

// An empty dataDir alone does not show whether the option was left out or given as "". The
// option's count tells them apart, and only the second is refused.
void CheckDataDir(const CLI::Option* option, const zen::app::CommonOptions& c) {
  if (option->count() > 0 && c.dataDir.empty()) throw zen::app::UsageError("--data-dir: needs a folder name");
}

// Options written before a command's name belong to the windowed game and would be dropped
// without a word, so `zenthos --data-dir DIR sim ...` would play on the player's own save.
void CheckNothingBeforeCommand(const CLI::App& app) {
  // Without arguments this lists just the commands found on the command line, so the loop does
  // nothing for the plain game. For `zenthos --seed 5 sim --level 0` the app's own --seed has a
  // count of 1, and the message proposes `zenthos sim --seed ...`.
  for (const CLI::App* command : app.get_subcommands()) {
    for (const CLI::Option* option : app.get_options())
      if (option->count() > 0)
        throw zen::app::UsageError(
            fmt::format("{0} before the command {1} is not used by it; write zenthos {1} {0} ...", option->get_name(),
                        command->get_name()));
  }
}

// Run before the content is loaded, so that a mistyped path is refused early and not after the
// picture has been rendered.
void CheckShotOutput(const std::string& out) {
  std::filesystem::path path(out);
  std::string ext = path.extension().string();
  // Lower-cases a copy of the extension, so "SHOT.PNG" is accepted and the file name itself stays
  // as typed. The inner cast matters because tolower is undefined for negative char values.
  for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (ext != ".png") throw zen::app::UsageError("--out " + out + ": pictures are written as PNG; name a .png file");
  std::filesystem::path folder = path.parent_path();
  std::error_code ec;
  // A bare name such as "a.png" has an empty parent and means the current folder, which
  // is_directory would report as missing. With the error code passed in, a folder that cannot be
  // examined is refused here instead of throwing.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
    throw zen::app::UsageError("--out " + out + ": the folder " + folder.string() + " does not exist");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zen::app;
  RegisterAllLayers();
  CLI::App app{"Zenthos: skim small planets, collect energy of your colour, take off when the tank is full."};
  app.set_version_flag("--version", std::string("zenthos ") + ZENTHOS_VERSION);
  app.footer(kFooter);

  // The parser holds references to this and the other option variables and fills them during
  // app.parse, so they must live in main until then. An option that is not given leaves its
  // variable's initial value as the default.
  RunOptions run;
  std::string size;
  // Adds the shared options to the app or to a command, each with its own CommonOptions, so a
  // value given to one never reaches another. The --data-dir option is handed back because
  // CheckDataDir needs its count after the parse.
  auto addCommon = [&](CLI::App& a, CommonOptions& c) {
    auto* dataDir = a.add_option("--data-dir", c.dataDir,
                                 "Folder for save files, settings and the log (default: the per-user data folder)");
    a.add_option("--assets", c.assets,
                 "Folder of the game's content (default: found beside the program or where it is installed)")
        ->check(NotEmpty("a folder name"));
    a.add_option("--seed", c.seed, "Seed of the shared random generator (0: from the clock)")->check(kSeedText);
    a.add_flag("--mute", c.mute, "No sound");
    a.add_flag("--verbose", c.verbose,
               "Every log line on the terminal (default: warnings and errors; all lines go to the log file)");
    return dataDir;
  };
  CLI::Option* runDataDir = addCommon(app, run.common);
  app.add_flag("--headless", run.common.headless, "Run without a window or sound device");
  app.add_flag("--fullscreen", run.common.fullscreen, "Start in full screen (F11 toggles; the choice is remembered)");
  app.add_option("--size", size, "Window size as WxH (default 1280x720)");
  // Signed although run.frames is not, so a negative count can be seen and refused before it is
  // converted.
  int64_t frames = 0;
  app.add_option("--frames", frames, "Quit after this many frames (0: run until closed)")->check(kFramesText);
  app.add_option("--scene", run.scene, "Scene to start in (default: the main menu)")->check(NotEmpty("a scene name"));
  // Kept so that a level given on the command line can be told from the default, whatever its
  // value.
  CLI::Option* runLevel =
      app.add_option("--level", run.level, "Level to start when the scene is _Gameplay (0: Planet 1)");

  CLI::App* sim = app.add_subcommand("sim", "Play one level headless with a built-in pilot and print the result");
  SimOptions simOptions;
  CLI::Option* simDataDir = addCommon(*sim, simOptions.common);
  sim->add_option("--level", simOptions.level, "Level to play (0: Planet 1)")->required();
  sim->add_option("--bot", simOptions.bot, "pilot (steers to spheres of its colour) or idle")
      ->check(CLI::IsMember({"pilot", "idle"}));
  sim->add_option("--seconds", simOptions.seconds, "Most seconds of game time to play (default 240, at most 86400)");
  sim->add_flag("--json", simOptions.json, "Print the summary as JSON");
  sim->add_flag("--through-menu", simOptions.throughMenu,
                "Start at the main menu and reach the level, and come back, through its windows");

  CLI::App* shot = app.add_subcommand("shot", "Render a scene offscreen and write a PNG");
  ShotOptions shotOptions;
  CLI::Option* shotDataDir = addCommon(*shot, shotOptions.common);
  shot->add_option("--scene", shotOptions.scene, "Scene name")->required()->check(NotEmpty("a scene name"));
  shot->add_option("--level", shotOptions.level, "Level to start when the scene is _Gameplay (0: Planet 1)");
  shot->add_option("--frames", shotOptions.frames, "Frames to run before the picture is taken (at least 1)");
  shot->add_option("--out", shotOptions.out, "PNG file to write, in a folder that exists")->required();
  std::string shotSize;
  shot->add_option("--size", shotSize, "Picture size as WxH (default 1280x720)");

  CLI::App* soak =
      app.add_subcommand("soak", "Play many levels in one process with the pilot and watch memory and errors");
  SoakOptions soakOptions;
  CLI::Option* soakDataDir = addCommon(*soak, soakOptions.common);
  soak->add_option("--levels", soakOptions.levels, "Levels to play")->required()->check(CLI::Range(1, 100000000));
  soak->add_option("--reloads", soakOptions.reloads, "Times to reload the gameplay scene mid-level")
      ->check(CLI::Range(0, 100000000));
  soak->add_option("--seconds", soakOptions.seconds, "Most seconds of game time per level")
      ->check(CLI::Range(1.0f, 3600.0f));

  CLI::App* balance = app.add_subcommand(
      "balance",
      "Fly the pilot over many seeds per planet and sum up the difficulty (each run on a scratch data folder)");
  BalanceOptions balanceOptions;
  // Every run keeps its own scratch folder and log, so only the content and seed are asked.
  balance
      ->add_option("--assets", balanceOptions.common.assets,
                   "Folder of the game's content (default: found beside the program or where it is installed)")
      ->check(NotEmpty("a folder name"));
  balance->add_option("--seed", balanceOptions.common.seed, "Runs use seeds after this one (default 0)")
      ->check(kSeedText);
  // Counted from 1, unlike --level: planet 1 here is --level 0 elsewhere. The text goes to
  // RunBalance unparsed.
  balance->add_option("--levels", balanceOptions.levels,
                      "Planets as A-B or A, numbered from 1 as the game shows them (default: all)");
  balance->add_option("--seeds", balanceOptions.seeds, "Runs per planet, seeds 1..N after --seed (default 20)");
  balance->add_option("--jobs", balanceOptions.jobs, "Runs at once, one process each (default: one per core)");
  balance->add_option("--seconds", balanceOptions.seconds, "Most seconds of game time per run (default 600)");
  // Kept so that --markdown can exclude it; giving both is a parse error and exits with
  // kExitUsage.
  auto* balanceJson = balance->add_flag("--json", balanceOptions.json, "Print one JSON object per planet");
  balance->add_flag("--markdown", balanceOptions.markdown, "Print the table in Markdown")->excludes(balanceJson);

  // Help and version requests arrive as exceptions derived from ParseError, so their handlers must
  // come first. Otherwise --help would be reported on stderr as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Bypasses app.exit, which would return the parser's own error number instead of the
    // documented 2.
    std::fprintf(stderr, "zenthos: %s (see zenthos --help)\n", e.what());
    return kExitUsage;
  }

  try {
    // Has to precede the dispatch, since each command's branch returns and reads only its own
    // options.
    CheckNothingBeforeCommand(app);
    // A command converts to true when it was named on the command line. With none named, control
    // falls through to the game at the end.
    if (*sim) {
      // The range test below is written as a negation so that NaN, which fails both comparisons,
      // is refused too.
      CheckDataDir(simDataDir, simOptions.common);
      // Below one frame the level's scene would never get the frame it loads in.
      if (!(simOptions.seconds >= 1.0f / 60.0f && simOptions.seconds <= 86400))
        throw UsageError(fmt::format("--seconds {}", simOptions.seconds) +
                         ": wants a number of seconds from one frame (1/60) to 86400");
      // The checks that need no content come first. CheckLevel has to follow, because the planet
      // count it compares with is read here.
      ContentIndex content = PrepareRun(simOptions.common);
      CheckLevel(simOptions.level, content);
      return RunSim(simOptions);
    }
    // No PrepareRun: every balance run keeps its saves in a scratch folder, never the player's.
    if (*balance) return RunBalance(balanceOptions);
    if (*soak) {
      // The soak prepares its own run: without --data-dir it plays on a scratch folder, never the player's.
      CheckDataDir(soakDataDir, soakOptions.common);
      if (!std::isfinite(soakOptions.seconds))  // the range check lets "nan" through
        throw UsageError(fmt::format("--seconds {}", soakOptions.seconds) + ": wants a number of seconds, 1 to 3600");
      return RunSoak(soakOptions);
    }
    if (*shot) {
      CheckDataDir(shotDataDir, shotOptions.common);
      ParseSize(shotSize, shotOptions.common);
      if (shotOptions.frames < 1)
        throw UsageError("--frames " + std::to_string(shotOptions.frames) + ": must be at least 1");
      CheckShotOutput(shotOptions.out);
      ContentIndex content = PrepareRun(shotOptions.common);
      CheckScene(shotOptions.scene, content);
      // A level of 0 or more is checked whatever the scene. For _Gameplay without --level the
      // default -1 is checked as max(-1, 0) = 0, so planet 0 must exist, while the options
      // themselves keep the -1.
      if (shotOptions.level >= 0 || shotOptions.scene == "_Gameplay")
        CheckLevel(std::max(shotOptions.level, 0), content);
      return RunShot(shotOptions);
    }
    CheckDataDir(runDataDir, run.common);
    ParseSize(size, run.common);
    if (frames < 0) throw UsageError("--frames " + std::to_string(frames) + ": must be 0 (until closed) or more");
    // Must stay below the negative check: -1 converted to unsigned would become
    // 18446744073709551615 frames.
    run.frames = static_cast<uint64_t>(frames);
    ContentIndex content = PrepareRun(run.common);
    // An empty scene name, meaning the main menu, passes this check.
    CheckScene(run.scene, content);
    if (runLevel->count() > 0) CheckLevel(run.level, content);
    return RunGame(run);
  } catch (const UsageError& e) {
    // UsageError is itself a runtime_error, so this handler must stand above the general one or
    // bad values would exit with 1.
    std::fprintf(stderr, "zenthos: %s\n", e.what());
    return kExitUsage;
  } catch (const std::exception& e) {
    // Failures of the run itself end here, such as PrepareRun finding no content.
    std::fprintf(stderr, "zenthos: %s\n", e.what());
    return kExitFailure;
  }
}
