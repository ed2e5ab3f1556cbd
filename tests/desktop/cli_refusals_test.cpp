// The command line refuses what it cannot do: one line on stderr naming the option, exit
// code 2 for usage errors (1 when the run itself cannot happen), before any window opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace zen::testing {
namespace {

// Runs the real executable as a child process and judges it by exit status, stdout and stderr. The
// scratch folder serves as data folder and, in some tests, also holds a made-up content folder.
class CliRefusalsTest : public ::testing::Test {
 protected:
  CliRefusalsTest() { std::filesystem::create_directories(dir); }
  ~CliRefusalsTest() override { std::filesystem::remove_all(dir); }
  // Both strings go to the shell unquoted, so callers quote paths themselves. The env text comes
  // before the binary, which lets a case use a command such as "env -u DISPLAY" as a prefix.
  ProgramRun Zenthos(const std::string& args, const std::string& env = "") {
    return RunShell(env + " " + ZENTHOS_BINARY + " " + args);
  }
  // Starts with a space so that it can be appended straight to the other arguments.
  std::string DataDir() const { return " --data-dir " + Quoted(dir.string()); }
  // Trailing newlines are dropped first, otherwise the result would be empty for output that ends
  // in one: "a\nb\n" gives "b". Text with no newline inside is returned whole.
  static std::string LastLine(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
  }
  std::filesystem::path dir = ScratchDataDir("cli");
};

TEST_F(CliRefusalsTest, EachImpossibleRequestGetsOneLineAndItsExitCode) {
  struct Case {
    std::string args;
    int status;
    std::string message;
    std::string env = "";
  };
  // The two huge numbers sit just past the unsigned 64-bit range: 18446744073709551617 would wrap
  // to 1 and 18446744073709551616 to 0, both of which look valid, so they must be refused and not
  // wrapped. Likewise 0.01 s is positive but shorter than one frame of 1/60 s, about 0.0167 s.
  const std::vector<Case> cases = {
      {"--headless --scene _Gameplay --level 99", 2, "--level 99: there are"},
      {"--headless --scene _Gameplay --level -1", 2, "--level -1: there are"},
      {"sim --level 99", 2, "--level 99: there are"},
      {"--headless --frames -1", 2, "--frames -1: must be 0"},
      {"--headless --frames nan", 2, "--frames"},
      {"--headless --frames 18446744073709551617", 2, "--frames: 18446744073709551617 is not a whole number of frames"},
      {"sim --level 0 --seconds -5", 2, "--seconds -5: wants a number of seconds from one frame"},
      {"sim --level 0 --seconds inf", 2, "--seconds inf: wants a number of seconds from one frame"},
      {"sim --level 0 --seconds nan", 2, "--seconds nan: wants"},
      {"sim --level 0 --seconds 0.01", 2, "--seconds 0.01: wants a number of seconds from one frame (1/60)"},
      {"soak --levels 1 --seconds nan", 2, "--seconds nan: wants a number of seconds"},
      {"--headless --data-dir ''", 2, "--data-dir: needs a folder name"},
      {"sim --level 0 --data-dir ''", 2, "--data-dir: needs a folder name"},
      {"--headless --assets ''", 2, "--assets: needs a folder name"},
      // Every balance run plays on a scratch folder of its own.
      {"balance --levels 1 --data-dir /tmp", 2, "not expected: /tmp --data-dir"},
      {"--headless --scene ''", 2, "--scene: needs a scene name"},
      {"shot --scene '' --out x.png", 2, "--scene: needs a scene name"},
      {"--headless --scene Nowhere", 2, "--scene Nowhere: no such scene (the scenes are _MainMenu, _Gameplay"},
      {"shot --scene Nowhere --out x.png", 2, "--scene Nowhere: no such scene"},
      {"shot --scene _Gameplay --out picture.jpg", 2, "--out picture.jpg: pictures are written as PNG"},
      {"shot --scene _Gameplay --out /no/such/folder/x.png", 2, "the folder /no/such/folder does not exist"},
      {"--headless --seed -1", 2, "--seed: -1 is not a whole number from 0"},
      {"sim --level 0 --seed 18446744073709551616", 2, "--seed: 18446744073709551616 is not a whole number"},
      // Would otherwise play on the player's own data folder.
      {"--data-dir /tmp sim --level 0", 2, "--data-dir before the command sim is not used by it"},
      {"--no-such-option", 2, "see zenthos --help"},
      {"sim", 2, "--level is required"},
      {"--headless --assets /no/such/content", 1, "cannot find the game's content (looked in /no/such/content)"},
      {"--frames 1", 1, "no display to open a window on", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // A case that passes --data-dir itself must not get a second one, which would change what is
    // being refused. The others are pointed at the scratch folder.
    bool ownDataDir = c.args.find("--data-dir") != std::string::npos;
    ProgramRun run = Zenthos(c.args + (ownDataDir ? "" : DataDir()), c.env);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::string line = LastLine(run.err);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(line.rfind("zenthos: ", 0), 0u) << run.err;
    EXPECT_NE(line.find(c.message), std::string::npos) << run.err;
    // Only the display probe may add a line of its own (the system's, not ours).
    if (c.env.empty()) {
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  // The display refusal points at the ways to run without one.
  ProgramRun noDisplay = Zenthos("--frames 1" + DataDir(), "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
  // The loop looks in the whole of stderr, since the hints need not be on the last line.
  for (const char* hint : {"--headless", "zenthos sim", "zenthos shot"})
    EXPECT_NE(noDisplay.err.find(hint), std::string::npos) << hint;
}

// A planet registry whose entry names no template stops the start with the entry named,
// before a level list without its previews or a level that never starts.
TEST_F(CliRefusalsTest, APlanetWithoutItsTemplatesIsNamedBeforeTheGameStarts) {
  const std::filesystem::path content = dir / "content";
  std::filesystem::create_directories(content);
  // The smallest content that reaches the planet check: a scene list and two empty templates. An
  // empty object is enough for a template here, as the last case below gets past the planets with
  // these same files.
  std::ofstream(content / "build.json") << R"(["_MainMenu", "_Gameplay"])";
  std::ofstream(content / "Planet.json") << "{}";
  std::ofstream(content / "Planet_UI.json") << "{}";
  // The cases cover a missing template, a name that climbs out of the content folder, lists of
  // unequal length (two planets, one UI entry) and empty lists. The whole registry has to stay
  // last, because the font check after the loop runs on the file it leaves behind.
  struct Case {
    const char* db;
    const char* message;
  } cases[] = {
      {R"({"ScenePlanets":[{"value":"Planet"}],"UIPlanets":[{"value":"Gone_UI"}]})",
       "PlanetsDB.json: UIPlanets[0].value: no template 'Gone_UI' in the content"},
      {R"({"ScenePlanets":[{"value":"../Planet"}],"UIPlanets":[{"value":"Planet_UI"}]})",
       "PlanetsDB.json: ScenePlanets[0].value: no template '../Planet'"},
      {R"({"ScenePlanets":[{"value":"Planet"},{"value":"Planet"}],"UIPlanets":[{"value":"Planet_UI"}]})",
       "PlanetsDB.json: UIPlanets: expected one template for each of the 2 planets"},
      {R"({"ScenePlanets":[],"UIPlanets":[]})", "PlanetsDB.json: ScenePlanets: expected an array of planet templates"},
      // The planets are whole: what stops the start now is the font every text needs.
      {R"({"ScenePlanets":[{"value":"Planet"}],"UIPlanets":[{"value":"Planet_UI"}]})",
       "the content has no UI font fonts/DejaVuSans.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.db);
    // Opening the stream truncates the file, so each case replaces the registry of the one before.
    std::ofstream(content / "PlanetsDB.json") << c.db;
    ProgramRun run = Zenthos("--headless --frames 1 --assets " + Quoted(content.string()) + DataDir());
    // Status 1, not 2: the command line is valid, and it is the content that prevents the run.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(LastLine(run.err).find(c.message), std::string::npos) << run.err;
  }
  // A font cut short (a broken install) is named, not read past its end.
  const auto font = std::filesystem::path(ZENTHOS_BINARY).parent_path() / "assets" / "fonts" / "DejaVuSans.ttf";
  std::filesystem::create_directories(content / "fonts");
  // Keeps only the first 100000 bytes of the shipped font, so the file exists and begins correctly
  // but ends too early.
  std::ofstream(content / "fonts" / "DejaVuSans.ttf", std::ios::binary) << ReadText(font).substr(0, 100000);
  ProgramRun cut = Zenthos("--headless --frames 1 --assets " + Quoted(content.string()) + DataDir());
  EXPECT_EQ(cut.status, 1) << cut.err;
  EXPECT_NE(LastLine(cut.err).find("DejaVuSans.ttf: the UI font cannot be read"), std::string::npos) << cut.err;

  // The cut font is still in place, so this also shows that a missing registry is reported ahead
  // of a bad font.
  std::filesystem::remove(content / "PlanetsDB.json");
  ProgramRun none = Zenthos("--headless --frames 1 --assets " + Quoted(content.string()) + DataDir());
  EXPECT_EQ(none.status, 1) << none.err;
  EXPECT_NE(LastLine(none.err).find("the content has no PlanetsDB.json"), std::string::npos) << none.err;
}

// Works on a full copy of the shipped content with one key misspelt, so the run has nothing else
// to fail on and the shipped files stay untouched.
TEST_F(CliRefusalsTest, ASimWhoseLevelSceneDoesNotReadFailsAndTheLogNamesTheField) {
  const std::filesystem::path content = dir / "content";
  std::filesystem::copy(std::filesystem::path(ZENTHOS_BINARY).parent_path() / "assets", content,
                        std::filesystem::copy_options::recursive);
  const std::filesystem::path scene = content / "scenes" / "_Gameplay.json";
  std::string text = ReadText(scene);
  // The quotes and colon make the search match the JSON key and not the word inside some other
  // text.
  const std::string field = "\"gravity\":";
  // Has to stop the test here: with no match, replace would be called with npos and throw.
  ASSERT_NE(text.find(field), std::string::npos);
  text.replace(text.find(field), field.size(), "\"gravty\":");
  std::ofstream(scene, std::ios::trunc) << text;

  ProgramRun run = Zenthos("sim --level 0 --seconds 2 --assets " + Quoted(content.string()) + DataDir());
  EXPECT_EQ(run.status, 1) << run.out;
  // The last line gives only the scene that failed. The file and the misspelt field may stand on
  // earlier lines, so those are searched for in the whole of stderr.
  EXPECT_NE(LastLine(run.err).find("_Gameplay did not load"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("_Gameplay.json"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("gravty"), std::string::npos) << run.err;
}

// Help is an answer and not a refusal, so it is expected on stdout with status 0.
TEST_F(CliRefusalsTest, HelpDocumentsTheExitCodesAndLevelNumbers) {
  ProgramRun help = Zenthos("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("2 usage error"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("\"Planet N+1\""), std::string::npos) << help.out;
}

TEST_F(CliRefusalsTest, SimNamesThePlanetAsTheGameDoesAndSaysWhenProgressWasNotSaved) {
  ProgramRun saved = Zenthos("sim --level 1 --seconds 1 --seed 3" + DataDir());
  EXPECT_EQ(saved.status, 0) << saved.err;
  // The option counts from 0 and the planet names from 1, so --level 1 is reported as "Planet 2".
  EXPECT_EQ(saved.out.rfind("Planet 2 (--level 1): running after 1.0 s", 0), 0u) << saved.out;
  EXPECT_NE(saved.out.find("credits saved: 0"), std::string::npos) << saved.out;
  EXPECT_TRUE(saved.err.empty()) << "a quiet terminal: " << saved.err;
  EXPECT_NE(ReadText(dir / "zenthos.log").find("[info] planet: loaded"), std::string::npos)
      << "info lines go to the log file";

  // A data folder nothing can be written in, even for root.
  ProgramRun lost = Zenthos("sim --level 0 --seconds 1 --data-dir /proc/self");
  // The simulation still runs and prints its result, but losing the progress turns the exit status
  // into 1. The text must then not claim that credits were saved, and the JSON form carries the
  // same fact as "saved":false.
  EXPECT_EQ(lost.status, 1);
  EXPECT_NE(lost.out.find("progress not saved"), std::string::npos) << lost.out;
  EXPECT_EQ(lost.out.find("credits saved"), std::string::npos) << lost.out;
  ProgramRun json = Zenthos("sim --level 0 --seconds 1 --json --data-dir /proc/self");
  EXPECT_NE(json.out.find(R"("planet":"Planet 1")"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find(R"("saved":false)"), std::string::npos) << json.out;
}

// Compares the same seeded run with and without --verbose. Info lines reach the log file in both,
// but the terminal only when asked.
TEST_F(CliRefusalsTest, TheTerminalShowsWarningsUpWithoutMarkupAndEverythingWithVerbose) {
  // The ship's colour-change line carries markup; a minute of play logs several.
  ProgramRun quiet = Zenthos("sim --level 0 --seconds 20 --seed 1" + DataDir());
  EXPECT_EQ(quiet.err.find("[info]"), std::string::npos) << quiet.err;
  // Read before the verbose run, which uses the same data folder, so the markup found here comes
  // from the quiet run.
  std::string log = ReadText(dir / "zenthos.log");
  EXPECT_NE(log.find("</color>"), std::string::npos) << "the file keeps the line as written";
  ProgramRun verbose = Zenthos("sim --level 0 --seconds 20 --seed 1 --verbose" + DataDir());
  EXPECT_NE(verbose.err.find("[info] ship: "), std::string::npos) << verbose.err;
  // Stderr must hold neither the closing nor the opening tag, while the log file above keeps them.
  EXPECT_EQ(verbose.err.find("</color>"), std::string::npos) << "markup is stripped on the terminal";
  EXPECT_EQ(verbose.err.find("<color="), std::string::npos);
}

}  // namespace
}  // namespace zen::testing
