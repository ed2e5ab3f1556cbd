// The maze generators: walls over a floor, the entrance, rooms and passages, the once-per-
// class gate and the log lines of both passes.
#include "gameplay/maze.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/core/random.h"
#include "gameplay/draws.h"
#include "hazard_fixture.h"

namespace zen::testing {
namespace {

class MazeTest : public BareTest {
 protected:
  MazeTest() {
    Labirynth_generator2::generiruem = true;
    Labirynth_generator2::testRun = false;
    Labirynth_generation::generiruem = true;
    Labirynth_generation::testRun = false;
  }
  Labirynth_generator2* Generator(int rows, int columns, const char* wallTag = "first") {
    auto* g = SceneObject::Create("maze")->AddComponent<Labirynth_generator2>();
    g->visotaLab = rows;
    g->shirinaLab = columns;
    g->labOne = MakeTemplate(std::string(R"({"name":"Wall","tag":")") + wallTag + R"(","components":[]})");
    g->labTwo = MakeTemplate(R"({"name":"Floor","components":[]})");
    return g;
  }
  int Named(std::string_view name) {
    int n = 0;
    for (auto& go : engine.objects()) n += go->name() == name && go->IsAlive() ? 1 : 0;
    return n;
  }
  // The cells of the carving range whose coin, as the build drew it, was 0.
  static std::vector<std::pair<int, int>> ZeroCoins(uint64_t seed, int rows, int columns) {
    Random::InitState(seed);
    std::vector<std::pair<int, int>> zeros;
    for (int i = 0; i < rows; ++i)
      for (int j = 0; j < columns; ++j)
        if (RoundHalfToEven(Random::Range(0.0f, 1.0f)) == 0) zeros.emplace_back(i, j);
    return zeros;
  }
};

TEST(MazeRounding, HalvesGoToTheEvenNeighbour) {
  const std::pair<float, int> cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 0}, {0.51f, 1}, {1.0f, 1}, {1.5f, 2},
                                         {2.5f, 2}, {3.5f, 4},  {4.5f, 4}, {4.6f, 5},  {5.1f, 5}};
  for (auto [v, k] : cases) EXPECT_EQ(RoundHalfToEven(v), k) << v;
}

TEST_F(MazeTest, ASevenBySevenGridGetsItsWallsFloorEntranceAndRooms) {
  auto* g = Generator(7, 7);
  Frame();
  EXPECT_EQ(Named("Floor"), 25);
  int walls = 0, removed = 0;
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j) {
      bool border = i == 0 || j == 0 || i == 6 || j == 6;
      if (border) {
        EXPECT_EQ(g->lab.At(i, j), nullptr) << i << "," << j;
        continue;
      }
      if (g->lab.At(i, j))
        ++walls;
      else
        ++removed;
    }
  EXPECT_EQ(walls + removed, 25) << "one wall per inner cell was placed";
  EXPECT_EQ(Named("Wall"), walls);
  for (auto [i, j] : {std::pair{2, 1}, {2, 2}, {2, 4}, {4, 2}, {4, 4}})
    EXPECT_EQ(g->lab.At(i, j), nullptr) << "cell " << i << "," << j << " is open";
  // Floor tiles lie one unit under the walls, at x = row, z = column.
  for (auto& go : engine.objects())
    if (go->name() == "Floor") {
      Vec3 p = go->transform().position();
      EXPECT_EQ(p.y, -1.0f);
      EXPECT_TRUE(p.x >= 1 && p.x <= 5 && p.z >= 1 && p.z <= 5);
    }
}

TEST_F(MazeTest, PassagesFollowTheirCoins) {
  // Seeds where the coins of (2, 3) and (3, 2) came up 0, so both example passages open.
  uint64_t seed = 0;
  for (uint64_t s = 1; s < 200 && !seed; ++s) {
    auto zeros = ZeroCoins(s, 7, 7);
    bool row = std::find(zeros.begin(), zeros.end(), std::pair{2, 3}) != zeros.end();
    bool column = std::find(zeros.begin(), zeros.end(), std::pair{3, 2}) != zeros.end();
    if (row && column) seed = s;
  }
  ASSERT_NE(seed, 0u);
  auto* g = Generator(7, 7);
  Random::InitState(seed);
  // The build draws no random numbers before its carving pass: the coins match the replay.
  Frame();
  for (auto [i, j] : {std::pair{2, 3}, {2, 4}, {2, 5}, {3, 2}, {4, 2}, {5, 2}})
    EXPECT_EQ(g->lab.At(i, j), nullptr) << "cell " << i << "," << j;

  // And with every coin 1, only the entrance and the rooms open.
  uint64_t ones = 0;
  for (uint64_t s = 1; s < 5000 && !ones; ++s) {
    auto zeros = ZeroCoins(s, 7, 7);
    bool any = false;
    for (auto [i, j] : zeros) any = any || (i >= 2 && i <= 5 && j >= 2 && j <= 5 && (i + j) % 2 == 1);
    if (!any) ones = s;
  }
  ASSERT_NE(ones, 0u);
  Destroy(&g->gameObject());
  for (auto& go : engine.objects())
    if (go->name() == "Wall" || go->name() == "Floor") Destroy(go.get());
  Frame();
  Labirynth_generator2::generiruem = true;
  Generator(7, 7);
  Random::InitState(ones);
  Frame();
  EXPECT_EQ(Named("Wall"), 25 - 5);
}

TEST_F(MazeTest, OneMazePerClassHoweverManyInstances) {
  Generator(7, 7);
  Generator(7, 7);
  Frame(3);
  EXPECT_EQ(Named("Floor"), 25);
  EXPECT_FALSE(Labirynth_generator2::generiruem);
  EXPECT_FALSE(Labirynth_generator2::testRun);
  EXPECT_TRUE(Labirynth_generation::generiruem) << "the other class has a gate of its own";
  Generator(5, 5);  // a later instance, as after a scene reload
  Frame();
  EXPECT_EQ(Named("Floor"), 25);
}

TEST_F(MazeTest, WallsWithoutTheFirstTagOnlyGetTheEntrance) {
  auto* g = Generator(7, 7, "Untagged");
  Frame();
  EXPECT_EQ(Named("Wall"), 23);
  EXPECT_EQ(g->lab.At(2, 1), nullptr);
  EXPECT_EQ(g->lab.At(2, 2), nullptr);
  EXPECT_NE(g->lab.At(4, 4), nullptr);
}

TEST_F(MazeTest, BorderCellsLogStenkaInBothPasses) {
  CaptureLog();
  Generator(7, 7);
  Frame();
  // Walls: the 24 border cells of 7 x 7; floor: the 64 cells of 8 x 8 less the 25 inner ones.
  EXPECT_EQ(Count("stenka"), 24 + 39);

  log.clear();
  int placed = Named("Wall") + Named("Floor");
  auto* early = SceneObject::Create("early")->AddComponent<Labirynth_generation>();
  early->visotaLab = 7;
  early->shirinaLab = 7;
  Frame(2);
  EXPECT_EQ(Count("stenka"), 24);
  EXPECT_EQ(Count("zamena"), 25);
  EXPECT_EQ(Named("Wall") + Named("Floor"), placed) << "the early version places nothing";
}

TEST_F(MazeTest, TheEarlyVersionPlacesByItsCoinWhenAsked) {
  CaptureLog();
  auto* early = SceneObject::Create("early")->AddComponent<Labirynth_generation>();
  early->labOne = MakeTemplate(R"({"name":"Block","components":[]})");
  early->labTwo = MakeTemplate(R"({"name":"Other","components":[]})");
  early->spawnPos = Vec2(3, 4);
  early->SetCoin(1);
  early->UslovijaGeneracii();
  early->UslovijaGeneracii();
  early->SetCoin(0);
  early->UslovijaGeneracii();
  EXPECT_NE(SceneObject::Find("labber0"), nullptr);
  ASSERT_NE(SceneObject::Find("labber1"), nullptr);
  EXPECT_EQ(SceneObject::Find("labber1")->transform().position(), Vec3(3, 4, 0));
  EXPECT_EQ(Named("Other"), 1);
  EXPECT_EQ(Count("748"), 2);
  EXPECT_EQ(Count("234"), 1);
}

}  // namespace
}  // namespace zen::testing
