// The real executable: its options, a headless run, a simulated level with the pilot and
// without, the progress file it leaves, and a rendered picture of a level.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

using Result = zen::testing::ProgramRun;

Result Zenthos(const std::string& args) { return zen::testing::RunZenthos(args); }

class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    dir = fs::temp_directory_path() / ("zenthos-e2e-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  ~CliTest() override { fs::remove_all(dir); }
  std::string DataDir() const { return "--data-dir " + dir.string(); }
  // Plays level 0 with `bot` and returns the printed JSON summary.
  nlohmann::json Sim(const std::string& bot) const {
    Result run = Zenthos("sim --level 0 --bot " + bot + " --seed 1 --json " + DataDir());
    EXPECT_EQ(run.status, 0) << run.out;
    size_t brace = run.out.find('{');
    return brace == std::string::npos ? nlohmann::json::object() : nlohmann::json::parse(run.out.substr(brace));
  }
  std::string ReadSave() const {
    std::ifstream in(dir / "save.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir;
};

TEST_F(CliTest, HelpListsTheOptionsAndAHeadlessRunEnds) {
  Result help = Zenthos("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--headless", "--data-dir", "--seed", "--frames", "--scene", "--fullscreen", "--size",
                             "--mute", "sim", "shot", "balance"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  EXPECT_EQ(Zenthos("--headless --frames 10 " + DataDir()).status, 0);
  EXPECT_NE(Zenthos("--no-such-option").status, 0);
}

TEST_F(CliTest, AStartedLevelIsRememberedAsTheListWouldForARestart) {
  EXPECT_EQ(Zenthos("--headless --scene _Gameplay --level 2 --frames 5 " + DataDir()).status, 0);
  EXPECT_NE(ReadSave().find("\"LastSelectedLevel\":2}"), std::string::npos) << ReadSave();
}

TEST_F(CliTest, ThePilotWinsTheFirstLevelAndTheWinIsSaved) {
  nlohmann::json summary = Sim("pilot");
  EXPECT_EQ(summary["result"], "won") << summary.dump();
  EXPECT_GE(summary["fuel"].get<double>(), 250.0);
  int score = summary["score"];
  EXPECT_EQ(summary["credits"], score);
  static const char* stars[] = {"Zero", "One", "Two", "Three"};
  int starCount = 0;
  for (int k = 0; k < 4; ++k)
    if (summary["stars"] == stars[k]) starCount = k;
  EXPECT_EQ(ReadSave(), "{\"credits\":" + std::to_string(score) +
                            ",\"lastLevel\":0,\"levelData\":{\"0\":{\"index\":0,\"stars\":" +
                            std::to_string(starCount) + ",\"isSucceeded\":true}},\"LastSelectedLevel\":0}");
}

TEST_F(CliTest, WithNobodyAtTheControlsTheLevelIsLostByFuel) {
  nlohmann::json summary = Sim("idle");
  EXPECT_EQ(summary["result"], "lost") << summary.dump();
  EXPECT_LE(summary["fuel"].get<double>(), 0.0);
  EXPECT_EQ(ReadSave(), "{\"credits\":0,\"lastLevel\":0,\"levelData\":{},\"LastSelectedLevel\":0}")
      << "a lost level books nothing";
}

TEST_F(CliTest, ASoakLogsToItsFolderAndKeepsTheTerminalToItsReport) {
  Result soak = Zenthos("soak --levels 1 --seconds 30 --seed 7 " + DataDir());
  EXPECT_EQ(soak.status, 0) << soak.err;
  EXPECT_NE(soak.out.find("soak: done: 1 levels"), std::string::npos) << soak.out;
  EXPECT_EQ(soak.err.find("[info]"), std::string::npos) << soak.err;
  const std::string log = zen::testing::ReadText(dir / "zenthos.log");
  EXPECT_NE(log.find("[info] planet: loaded"), std::string::npos);
  // On a fresh data folder too the pilot flies at once: no first-run window pauses the level.
  EXPECT_NE(log.find("[info] ship: "), std::string::npos) << "the ship changed colour at a pickup";
}

// Counts pixels close to `rgb` in a region of the picture.
int CountNear(const unsigned char* px, int w, int h, int x0, int y0, int x1, int y1, std::array<int, 3> rgb, int tol) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
      const unsigned char* p = px + (y * w + x) * 4;
      if (std::abs(p[0] - rgb[0]) <= tol && std::abs(p[1] - rgb[1]) <= tol && std::abs(p[2] - rgb[2]) <= tol) ++n;
    }
  return n;
}

TEST_F(CliTest, APictureOfTheFirstLevelShowsThePlanetTheShipAndSpheres) {
  fs::create_directories(dir);
  // A returning player: the first-run how-to-play window stays closed.
  std::ofstream(dir / "prefs.json") << R"({"HowToPlayWasShown":""})";
  std::string png = (dir / "level.png").string();
  Result run = Zenthos("shot --scene _Gameplay --level 0 --frames 150 --seed 1 --out " + png + " " + DataDir());
  ASSERT_EQ(run.status, 0);
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(px, nullptr);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 720);
  // Night sky (dark, with a faint nebula and stars) above, between the HUD's corners; planet
  // below: the lower band is nearly all ground.
  const std::array<int, 3> sky{0x20, 0x20, 0x30};
  EXPECT_GT(CountNear(px, w, h, w / 4, 0, w * 7 / 10, 80, sky, 0x30), (w * 7 / 10 - w / 4) * 80 * 3 / 4)
      << "sky at the top";
  EXPECT_LT(
      CountNear(px, w, h, 0, h - 120, w / 4, h, sky, 0x30) + CountNear(px, w, h, w * 3 / 4, h - 120, w, h, sky, 0x30),
      w / 2 * 120 / 20)
      << "planet at the bottom, beside the gauge";
  // The ship sits in the middle of the view, in its light hull colours.
  int hull = 0;
  for (int y = h / 2 - 80; y < h / 2 + 80; ++y)
    for (int x = w / 2 - 120; x < w / 2 + 120; ++x) {
      const unsigned char* p = px + (y * w + x) * 4;
      if (p[0] > 120 && p[1] > 120 && p[2] > 120 && std::abs(p[0] - p[2]) < 60) ++hull;
    }
  EXPECT_GT(hull, 150) << "ship hull near the centre";
  // Spheres of the level's two colours (vermilion cubes, blue diamonds) stand out.
  int spheres = 0;
  for (int i = 0; i < w * h; ++i) {
    const unsigned char* p = px + i * 4;
    bool vermilion = p[0] > 180 && p[1] > 60 && p[1] < 160 && p[2] < 60;
    bool blue = p[2] > 150 && p[0] < 60 && p[1] > 80 && p[1] < 220;
    spheres += vermilion || blue;
  }
  EXPECT_GT(spheres, 400);
  stbi_image_free(px);
}

}  // namespace
