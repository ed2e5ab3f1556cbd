// Pickup scoring, the order of a level's events, its fuel limits and star ratings.
#include "save/runtime_level.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Vantrel::Save::LevelData;
using Vantrel::Save::RuntimeLevel;
using Vantrel::Save::StarsOutputExtensions;
using Stars = LevelData::StarsCount;

namespace {

// Every event of a level as one line, in the order raised.
struct EventLog {
  // The handlers hold `this`, so the log has to stay alive and in place while the level raises
  // events. Changes made before it is built are not logged, which keeps the set-up out of the
  // expected lines.
  explicit EventLog(RuntimeLevel& level) {
    level.OnScoreChange.Subscribe(
        [this](int s, int c) { lines.push_back("score " + std::to_string(s) + " " + std::to_string(c)); });
    // The fraction is cut off, which loses nothing with the whole fuel amounts used here.
    level.OnFuelChange.Subscribe([this](float f) { lines.push_back("fuel " + std::to_string(static_cast<int>(f))); });
    level.OnFuelOffLimit.Subscribe([this](bool w) { lines.push_back(w ? "limit win" : "limit loss"); });
    level.OnPickUp.Subscribe([this](bool p) { lines.push_back(p ? "pickup right" : "pickup wrong"); });
  }
  std::vector<std::string> lines;
};

void Picks(RuntimeLevel& level, const std::string& picks) {
  // A character other than 'R' counts as a wrong pick.
  for (char c : picks) level.SpherePicked(c == 'R');
}

struct ScoringCase {
  const char* name;
  const char* picks;  // R right, W wrong
  int score;
  // The net change of fuel: 10 gained for a right pick, 10 lost for a wrong one.
  int fuel;
  std::vector<std::string> scoreEvents;
};

}  // namespace

TEST(RuntimeLevelTest, PickupsScoreWithCombosAndWrongPicksCost100) {
  // A right pick gives 100 plus 20 for each right pick directly before it. "RRWR" goes 100, 220,
  // 120, then 220 again, since the wrong pick resets the bonus. In "RWW" the last pick leaves the
  // score at 0 yet still reports -100. The fuel of "RRWR" is 10 + 10 - 10 + 10 = 20.
  const std::vector<ScoringCase> cases = {
      {"five right picks",
       "RRRRR",
       700,
       50,
       {"score 100 100", "score 220 120", "score 360 140", "score 520 160", "score 700 180"}},
      {"wrong pick at 0 stays at 0 but reports -100", "W", 0, -10, {"score 0 -100"}},
      {"wrong pick restarts the combo at 100",
       "RRWR",
       220,
       20,
       {"score 100 100", "score 220 120", "score 120 -100", "score 220 100"}},
      {"floor at 0 reports the unclamped change", "RWW", 0, -10, {"score 100 100", "score 0 -100", "score 0 -100"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeLevel level(0);
    level.SetMaxFuelCount(1000);
    level.SetFuel(100);  // away from both limits
    std::vector<std::string> scores;
    level.OnScoreChange.Subscribe(
        [&](int s, int d) { scores.push_back("score " + std::to_string(s) + " " + std::to_string(d)); });
    Picks(level, c.picks);
    EXPECT_EQ(level.Score(), c.score);
    EXPECT_FLOAT_EQ(level.Fuel(), 100.0f + c.fuel);
    EXPECT_EQ(scores, c.scoreEvents);
  }
}

TEST(RuntimeLevelTest, APickThatReachesALimitSignalsBeforeThePickupAndBeforeCounting) {
  struct Case {
    const char* name;
    float maxFuel, fuel;
    const char* before;  // picks applied before the logged one
    bool positive;
    std::vector<std::string> events;
    Stars starsSeenAtLimit, starsAfter;
  };
  // In the first case 245 + 10 = 255 stays above the limit of 250. In the second, two wrong picks
  // take the fuel from 25 to 5 and the third to -5. At that signal two wrong picks are counted,
  // which is still three stars; the third is counted afterwards and gives two.
  const std::vector<Case> cases = {
      {"right pick over the limit, no clamp",
       250,
       245,
       "",
       true,
       {"score 100 100", "fuel 255", "limit win", "pickup right"},
       Stars::Three,
       Stars::Three},
      {"third wrong pick below zero",
       100,
       25,
       "WW",
       false,
       {"score 0 -100", "fuel -5", "limit loss", "pickup wrong"},
       Stars::Three,
       Stars::Two},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeLevel level(1);
    level.SetMaxFuelCount(c.maxFuel);
    level.SetFuel(c.fuel);
    Picks(level, c.before);
    // Built after the preparing picks, so the log holds the events of a single pick.
    EventLog log(level);
    std::vector<Stars> seen;
    int scoreSeen = -1;
    // Reads the level from inside the signal, the moment at which a finish would take its result.
    level.OnFuelOffLimit.Subscribe([&](bool) {
      seen.push_back(level.StarsCount());
      scoreSeen = level.Score();
    });
    level.SpherePicked(c.positive);
    EXPECT_EQ(log.lines, c.events);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], c.starsSeenAtLimit);
    EXPECT_EQ(scoreSeen, level.Score());  // the score already counts the pick
    EXPECT_EQ(level.StarsCount(), c.starsAfter);
  }
}

TEST(RuntimeLevelTest, EveryFuelChangeBeyondALimitSignalsAgain) {
  struct Case {
    const char* name;
    float maxFuel;
    std::vector<float> fuel;
    std::vector<std::string> events;
  };
  // A new level has fuel 0, so setting 0 changes nothing, and the repeated -2 is silent for the
  // same reason. Loss is checked before win and the two do not exclude each other: with limit 0,
  // fuel 0 raises both. That case goes through 5 first, because 0 alone would be no change.
  const std::vector<Case> cases = {
      {"present value raises nothing", 100, {0}, {}},
      {"below zero signals at each change", 100, {-1, -2, -2}, {"fuel -1", "limit loss", "fuel -2", "limit loss"}},
      {"at and above the limit", 100, {100, 150, 50}, {"fuel 100", "limit win", "fuel 150", "limit win", "fuel 50"}},
      {"limit 0: fuel 0 loses, then wins", 0, {5, 0}, {"fuel 5", "limit win", "fuel 0", "limit loss", "limit win"}},
      {"negative limit: negative fuel loses, then wins", -10, {-3}, {"fuel -3", "limit loss", "limit win"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RuntimeLevel level(0);
    level.SetMaxFuelCount(c.maxFuel);
    EventLog log(level);
    for (float f : c.fuel) level.SetFuel(f);
    EXPECT_EQ(log.lines, c.events);
  }
}

TEST(RuntimeLevelTest, WrongPickCountsGiveStarRatings) {
  // The values sit at the edges of the bands: 2 and 3, 5 and 6, 8 and 9.
  const std::vector<std::pair<int, Stars>> cases = {
      {-5, Stars::Three}, {0, Stars::Three}, {1, Stars::Three}, {2, Stars::Three}, {3, Stars::Two},
      {5, Stars::Two},    {6, Stars::One},   {8, Stars::One},   {9, Stars::Zero},  {20, Stars::Zero},
  };
  for (auto [wrong, stars] : cases) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(StarsOutputExtensions::GetStarsCount(wrong), stars);
    // Picks cannot produce a negative count, so these values are tried on the function alone.
    if (wrong < 0) continue;
    RuntimeLevel level(0);
    level.SetMaxFuelCount(1e6f);
    // Far from both limits: even 20 wrong picks cost just 200 of the 100000.
    level.SetFuel(1e5f);
    Picks(level, std::string(static_cast<size_t>(wrong), 'W') + "RRR");  // right picks do not help
    EXPECT_EQ(level.StarsCount(), stars);
    EXPECT_EQ(level.CreateLevelData(true).stars, stars);
  }
}

TEST(RuntimeLevelTest, LevelDataHoldsTheRunAtTheMomentOfTheCall) {
  for (bool won : {true, false}) {
    RuntimeLevel fresh(4);
    const LevelData d = fresh.CreateLevelData(won);
    EXPECT_EQ(d.index, 4);
    EXPECT_EQ(d.score, 0);
    // Stars depend on the wrong picks alone, so a level without any rates three, whether won or
    // lost.
    EXPECT_EQ(d.stars, Stars::Three);
    EXPECT_EQ(d.isSucceeded, won);
  }
  RuntimeLevel level(2);
  level.SetMaxFuelCount(1000);
  level.SetFuel(500);
  // The score runs 100, 220, 120, 20, 0, 100: the third wrong pick is floored at 0 and the last
  // right one starts the combo anew. Three wrong picks give two stars.
  Picks(level, "RRWWWR");
  const LevelData d = level.CreateLevelData(false);
  EXPECT_EQ(d.score, 100);
  EXPECT_EQ(d.stars, Stars::Two);
  // The constructor takes index, score, stars, success.
  const LevelData built(7, 950, Stars::One, true);
  // The four arguments all differ, so two swapped numbers would show.
  EXPECT_EQ(built.index, 7);
  EXPECT_EQ(built.score, 950);
  EXPECT_EQ(built.stars, Stars::One);
  EXPECT_TRUE(built.isSucceeded);
}
