// The seeded table's numbers and strides, and the pick-one helpers.
#include "toolbox/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixture.h"

namespace {

// The tests share the process-wide table; fill it once, before any test looks at it.
class SeededTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (RandomExtensions::RoomRandom01(0, 0) == 0.0f) RandomExtensions::Init();
  }
};

TEST(SeededTableBeforeInit, ReadsZeroAndRangeMin) {
  if (RandomExtensions::State() != -1) {
    // Another test filled the table already: check in a fresh process of this program.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int rc = std::system(
        ("'" + self + "' --gtest_filter=SeededTableBeforeInit.ReadsZeroAndRangeMin > /dev/null 2>&1").c_str());
    EXPECT_EQ(rc, 0) << self;
    return;
  }
  EXPECT_EQ(RandomExtensions::RoomRandom01(0, 0), 0.0f);
  EXPECT_EQ(RandomExtensions::RoomRandom(3, 7, 25, 90), 25);
  EXPECT_EQ(RandomExtensions::RoomRandom(3, 7, 10, 0), 10);
}

TEST_F(SeededTable, KnownEntriesAndStrides) {
  EXPECT_FLOAT_EQ(RandomExtensions::RoomRandom01(0, 0), 0.51385856f);
  EXPECT_FLOAT_EQ(RandomExtensions::RoomRandom01(1, 0), 0.46225822f);  // entry 5000
  EXPECT_FLOAT_EQ(RandomExtensions::RoomRandom01(2, 0), 0.97155249f);  // entry 10000
  EXPECT_FLOAT_EQ(RandomExtensions::RoomRandom01(0, 10000), 0.97155249f);
  EXPECT_EQ(RandomExtensions::RoomRandom(1, 0, 0, 100), 97);  // entry 10000
  EXPECT_EQ(RandomExtensions::RoomRandom(0, 0, 0, 100), 51);
}

// Fills the table from `start` and compares every entry and the final state with the
// generator run step by step.
void ExpectTableFrom(int64_t start) {
  RandomExtensions::SetState(start);
  RandomExtensions::Init();
  int64_t s = start;
  for (int i = 0; i < RandomExtensions::amountOfNumbers; ++i) {
    s = (s * RandomExtensions::a + RandomExtensions::c) % RandomExtensions::m;
    float expected = static_cast<float>(-s) / static_cast<float>(RandomExtensions::m);
    ASSERT_EQ(RandomExtensions::RoomRandom01(0, i), expected) << "entry " << i << " from " << start;
  }
  EXPECT_EQ(RandomExtensions::State(), s);
}

TEST_F(SeededTable, MatchesTheGeneratorStepByStep) {
  ExpectTableFrom(-1);
  for (int i = 0; i < RandomExtensions::amountOfNumbers; ++i) {
    ASSERT_GT(RandomExtensions::RoomRandom01(0, i), 0.0f);
    ASSERT_LT(RandomExtensions::RoomRandom01(0, i), 1.0f);
  }
  // A state that passes through 0 within the pass (where its sign changes), and one that is
  // positive already.
  const uint32_t a = static_cast<uint32_t>(RandomExtensions::a);
  uint32_t inverse = a;
  for (int i = 0; i < 5; ++i) inverse *= 2 - a * inverse;
  uint32_t u = 0;
  for (int i = 0; i < 1000; ++i) u = (inverse * (u + static_cast<uint32_t>(RandomExtensions::c))) & 0x7fffffffu;
  ExpectTableFrom(-static_cast<int64_t>(u));
  ExpectTableFrom(12345);
  ExpectTableFrom(-1);  // leaves the table as the start-up pass makes it
}

TEST_F(SeededTable, RangesTruncateTowardZero) {
  struct Case {
    int group, index, lo, hi, expected;
  };
  // entry 0 = 0.51385856, entry 10000 = 0.97155249
  const Case cases[] = {
      {0, 0, 0, 1, 0},      // every entry is below 1
      {99, 9999, 0, 1, 0},  // the last position of the table
      {0, 0, 10, 0, 4},     // downwards: 10 − 5.1385856
      {1, 0, 10, 0, 0},     // 10 − 9.7155249
      {0, 0, -10, 0, -4},   // −4.86 truncates toward zero
      {0, 0, 5, 5, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RandomExtensions::RoomRandom(c.group, c.index, c.lo, c.hi), c.expected)
        << c.group << "," << c.index << " in [" << c.lo << "," << c.hi << "]";
}

TEST_F(SeededTable, PositionsOutsideTheTableAreErrors) {
  EXPECT_THROW(RandomExtensions::RoomRandom01(200, 0), std::out_of_range);  // 1,000,000
  EXPECT_THROW(RandomExtensions::RoomRandom(100, 0, 0, 1), std::out_of_range);
  EXPECT_THROW(RandomExtensions::RoomRandom01(0, -1), std::out_of_range);
  EXPECT_NO_THROW(RandomExtensions::RoomRandom01(199, 4999));
}

class PickOne : public EngineTest {};

TEST_F(PickOne, EmptyInputsGiveTheirDefaults) {
  EXPECT_EQ(RandomExtensions::Random(std::vector<int>{}), 0);
  EXPECT_EQ(RandomExtensions::Random(std::vector<zen::Color>{}), zen::Color(1, 1, 1, 1));
  EXPECT_EQ(RandomExtensions::Random(static_cast<const std::vector<zen::Color>*>(nullptr)), zen::Color(1, 1, 1, 1));
  EXPECT_EQ(RandomExtensions::Random(std::vector<AssetPath>{}), nullptr);
  EXPECT_EQ(RandomExtensions::Random(std::span<const int>{}), 0);
  EXPECT_THROW(RandomExtensions::Random(std::span<const int>{}, -1, 0), std::out_of_range);
}

TEST_F(PickOne, DrawsStayInsideTheirRanges) {
  const std::array<int, 4> arr{10, 11, 12, 13};
  const std::vector<int> list{20, 21, 22, 23};
  for (int i = 0; i < 200; ++i) {
    int a = RandomExtensions::Random(std::span<const int>(arr), -1, 1);
    EXPECT_GE(a, 11);
    EXPECT_LE(a, 13);
    int b = RandomExtensions::Random(list, 2);
    EXPECT_TRUE(b == 20 || b == 21);
    float z = RandomExtensions::Random(zen::Vec4(0, 1, 5, 6), 1);
    EXPECT_GE(z, 5.0f);
    EXPECT_LE(z, 6.0f);
    float x = RandomExtensions::Random(zen::Vec4(0, 1, 5, 6));
    EXPECT_LE(x, 1.0f);
  }
  EXPECT_THROW(RandomExtensions::Random(std::span<const int>(arr), 9, 5), std::out_of_range);
}

}  // namespace
