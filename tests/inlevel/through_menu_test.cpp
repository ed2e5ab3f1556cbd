// The whole loop through the real executable: from the main menu into a level and back
// to the level list, pressing through the windows with the scripted pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace inlevel {
namespace {

// Runs one whole game in a child process and returns its JSON report. `dir` goes into the command
// line unquoted.
nlohmann::json SimThroughMenu(const std::string& bot, const std::filesystem::path& dir) {
  zen::testing::ProgramRun run = zen::testing::RunZenthos("sim --level 0 --bot " + bot +
                                                          " --through-menu --json --seed 1 --data-dir " + dir.string());
  const std::string& out = run.out;
  // A fatal assertion needs a void function, so a bad exit status is only recorded here and
  // parsing goes on.
  EXPECT_EQ(run.status, 0) << out;
  // Text printed before the report is skipped up to the first brace. With no brace the result is
  // an empty object, so the callers' check of "result" fails instead of the parser throwing.
  size_t brace = out.find('{');
  return brace == std::string::npos ? nlohmann::json::object() : nlohmann::json::parse(out.substr(brace));
}

struct ThroughMenu : ::testing::Test {
  ThroughMenu() : dir(zen::testing::ScratchDataDir("through-menu")) {}
  ~ThroughMenu() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(ThroughMenu, ThePilotWinsFromTheMenuAndTheListOpensTheNextLevel) {
  nlohmann::json won = SimThroughMenu("pilot", dir);  // a fresh data folder
  ASSERT_EQ(won["result"], "won") << won.dump();
  EXPECT_EQ(won["planet"], "Planet 1");
  EXPECT_EQ(won["saved"], true);
  EXPECT_EQ(won["cause"], "");
  EXPECT_EQ(won["available"], nlohmann::json::array({0, 1})) << won.dump();
  ASSERT_TRUE(won["stars"].is_array());
  const std::array<std::string, 4> names{"Zero", "One", "Two", "Three"};
  // The position in `names` is the number of stars: "Two" gives 2. An unknown name gives 4, which
  // passes the next check, so only the comparison with `stars[0]` can catch it.
  const int earned = static_cast<int>(std::find(names.begin(), names.end(), won["levelStars"]) - names.begin());
  EXPECT_GE(earned, 1);
  EXPECT_EQ(won["stars"][0], earned) << "level 0 shows the stars it was won with";
  EXPECT_EQ(won["stars"][1], 0);
  // Holds because the data folder starts fresh, with no credits from earlier levels.
  EXPECT_EQ(won["credits"], won["score"]) << "the list shows the credits the win booked";
  EXPECT_EQ(won["videoRequests"], 0);
}

TEST_F(ThroughMenu, NobodyAtTheControlsLosesKeepsTheNextLevelLockedAndAsksForOneVideo) {
  nlohmann::json lost = SimThroughMenu("idle", dir);
  ASSERT_EQ(lost["result"], "lost") << lost.dump();
  EXPECT_EQ(lost["saved"], true);
  EXPECT_EQ(lost["cause"], "fuel") << "an idle ship runs dry on the first planet";
  EXPECT_EQ(lost["available"], nlohmann::json::array({0})) << lost.dump();
  // Comparing whole arrays also checks that the list has exactly ten entries.
  EXPECT_EQ(lost["stars"], nlohmann::json(std::vector<int>(10, 0))) << "no stars on any of the ten planets";
  EXPECT_EQ(lost["credits"], 0);
  EXPECT_EQ(lost["videoRequests"], 1);
}

}  // namespace
}  // namespace inlevel
