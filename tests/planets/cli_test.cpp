// The real executable over the planets: a small balance run and a picture of every planet.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

using Result = zen::testing::ProgramRun;

// Runs the built program and judges it by its exit status, its output and the files it leaves. The
// balance tests check the JSON and markdown tables, the refusal of bad arguments and a stop by
// signal. The picture test renders ten levels, loads each PNG into a Picture, counts its Stars and
// compares every pair with MeanDifference. Scratch folders carry the process id, so test processes
// running side by side do not share them.
Result Zenthos(const std::string& args) { return zen::testing::RunZenthos(args); }

TEST(Balance, ASmallRunSumsUpEachPlanetAndWinsTheFirst) {
  Result run = Zenthos("balance --levels 1-2 --seeds 3 --jobs 3 --json");
  ASSERT_EQ(run.status, 0) << run.out;
  // With exceptions off, bad JSON gives a discarded value, which fails the array check below and
  // prints the output.
  nlohmann::json table = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(table.is_array()) << run.out;
  ASSERT_EQ(table.size(), 2u);
  for (size_t i = 0; i < table.size(); ++i) {
    const auto& row = table[i];
    SCOPED_TRACE(row.dump());
    EXPECT_EQ(row["level"], static_cast<int>(i) + 1);
    const double winRate = row["winRate"];
    EXPECT_GE(winRate, 0.0);
    EXPECT_LE(winRate, 1.0);
    int lost = 0;
    // These five keys have to be present, as they are read through a const reference; "timeout"
    // may be missing and then counts as 0.
    for (const char* cause : {"fuel", "crash", "enemy", "meteor", "worm"}) lost += row["losses"][cause].get<int>();
    lost += row["losses"].value("timeout", 0);
    // Adding 0.5 rounds the wins to the nearest whole number: a rate of 0.667 gives 2.501, so 2
    // wins and 1 loss.
    EXPECT_EQ(lost, 3 - static_cast<int>(winRate * 3 + 0.5)) << "every run not won has a cause";
    if (winRate > 0) {
      EXPECT_GE(row["worstSeconds"].get<double>(), row["medianSeconds"].get<double>());
      EXPECT_GT(row["medianSeconds"].get<double>(), 0.0);
      const double stars = row["medianStars"];
      EXPECT_TRUE(stars >= 0 && stars <= 3);
    } else {
      EXPECT_TRUE(row["medianSeconds"].is_null());
    }
  }
  EXPECT_GT(table[0]["winRate"].get<double>(), 0.0) << "the first planet is won";

  Result markdown = Zenthos("balance --levels 1 --seeds 1 --markdown");
  ASSERT_EQ(markdown.status, 0);
  // rfind from position 0 can match only at the start, so this means "begins with".
  EXPECT_EQ(markdown.out.rfind("| planet |", 0), 0u) << markdown.out;
  EXPECT_NE(markdown.out.find("\n| 1 |"), std::string::npos) << markdown.out;

  // Each must end with status 2: a range that starts below 1, runs backwards or goes past the last
  // planet, a word, a number with trailing letters, and zero seeds.
  for (const char* bad :
       {"--levels 0-2", "--levels 3-1", "--levels 1-99", "--levels one", "--levels 1x", "--levels 1-2x", "--seeds 0"})
    EXPECT_EQ(Zenthos(std::string("balance ") + bad).status, 2) << bad;
}

// Stopped midway (Ctrl+C, a supervisor's SIGTERM), a balance run ends its runs and leaves
// no scratch folder behind.
TEST(Balance, AStoppedRunEndsItsRunsAndRemovesItsScratchFolder) {
  const fs::path tmp = fs::temp_directory_path() / ("zenthos-test-balance-stop-" + std::to_string(::getpid()));
  fs::create_directories(tmp);
  // The shell starts the run in the background, signals it after 1.5 seconds and prints its
  // status, 128 + 15 = 143 for SIGTERM. TMPDIR points at an empty folder, so anything left behind
  // shows up there.
  Result run = zen::testing::RunShell("(TMPDIR=" + zen::testing::Quoted(tmp.string()) + " " + ZENTHOS_BINARY +
                                      " balance --levels 1-2 --seeds 20 --jobs 2 & sleep 1.5; kill -TERM $!; wait $!;"
                                      " echo $?)");
  EXPECT_EQ(run.out, "143\n") << run.err;
  EXPECT_NE(run.err.find("zenthos balance: stopped"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::is_empty(tmp)) << "the runs' scratch folder is removed";
  fs::remove_all(tmp);
}

struct Picture {
  std::vector<unsigned char> px;
  int w = 0, h = 0;
  // Four bytes a pixel, row after row. The cast makes the product size_t; x and y are not checked.
  const unsigned char* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Stars: small bright points on dark sky, counted in the top third of the picture. A star
// is a brightest pixel with dark sky all round three pixels away.
int Stars(const Picture& p) {
  auto luma = [&](int x, int y) {
    const unsigned char* c = p.At(x, y);
    return (c[0] * 3 + c[1] * 6 + c[2]) / 10;
  };
  int n = 0;
  // The margin of 3 keeps the samples taken three pixels away inside the picture.
  for (int y = 3; y < p.h / 3; ++y)
    for (int x = 3; x < p.w - 3; ++x) {
      const int l = luma(x, y);
      // Left and upper neighbours must be darker, right and lower ones may be equal, so two equal
      // bright pixels side by side count once, as the left one.
      if (l < 100 || luma(x - 1, y) >= l || luma(x, y - 1) >= l || luma(x + 1, y) > l || luma(x, y + 1) > l) continue;
      bool point = true;
      // Walks the outline of a 7x7 square. A pixel of brightness 120 needs all of it below 70,
      // which rules out edges of large bright areas.
      for (int k = -3; k <= 3 && point; ++k)
        point = luma(x + k, y - 3) < l - 50 && luma(x + k, y + 3) < l - 50 && luma(x - 3, y + k) < l - 50 &&
                luma(x + 3, y + k) < l - 50;
      n += point;
    }
  return n;
}

// Mean difference per colour channel, from 0 to 255, with alpha left out. The second picture must
// be at least as large as the first.
double MeanDifference(const Picture& a, const Picture& b) {
  double sum = 0;
  for (size_t i = 0; i < a.px.size(); i += 4)
    for (int c = 0; c < 3; ++c) sum += std::abs(a.px[i + c] - b.px[i + c]);
  return sum / (a.px.size() / 4 * 3);
}

TEST(Shots, EveryPlanetHasItsOwnPictureUnderAStarrySky) {
  const fs::path dir = fs::temp_directory_path() / ("zenthos-planet-shots-" + std::to_string(::getpid()));
  fs::create_directories(dir / "data");
  // A returning player: the first-run how-to-play window stays closed.
  std::ofstream(dir / "data" / "prefs.json") << R"({"HowToPlayWasShown":""})";
  std::vector<Picture> pictures;
  for (int level = 0; level < 10; ++level) {
    const std::string png = (dir / ("planet" + std::to_string(level + 1) + ".png")).string();
    // --level counts from 0 here, while balance counts from 1: level 0 is written to planet1.png.
    Result run =
        Zenthos("shot --scene _Gameplay --level " + std::to_string(level) +
                " --frames 60 --seed 3 --size 640x360 --out " + png + " --data-dir " + (dir / "data").string());
    ASSERT_EQ(run.status, 0) << "planet " << level + 1;
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(png.c_str(), &p.w, &p.h, &n, 4);
    ASSERT_NE(data, nullptr);
    // Copied so that the decoder's buffer can be freed before any later check leaves the test.
    p.px.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
    stbi_image_free(data);
    const int stars = Stars(p);
    EXPECT_GE(stars, 8) << "stars above planet " << level + 1;
    pictures.push_back(std::move(p));
  }
  for (size_t a = 0; a < pictures.size(); ++a)
    for (size_t b = a + 1; b < pictures.size(); ++b)
      EXPECT_GT(MeanDifference(pictures[a], pictures[b]), 6.0)
          << "planets " << a + 1 << " and " << b + 1 << " look alike";
  fs::remove_all(dir);
}

}  // namespace
