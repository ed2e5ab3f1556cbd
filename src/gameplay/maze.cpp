// Labirynth_generator2 and Labirynth_generation.
#include "gameplay/maze.h"

#include "engine/core/log.h"
#include "gameplay/draws.h"

using namespace zen;

namespace {
// 0 or 1 with even chance.
int Coin() { return RoundHalfToEven(Random::Range(0.0f, 1.0f)); }
}  // namespace

// Negative sizes count as 0, so the grid is then empty. The old references are dropped, but their
// blocks stay in the scene. A cell sits at i * columns + j: in a grid of 5 rows and 7 columns, (2,
// 1) is index 15.
void MazeGrid::Reset(int r, int c) {
  rows = r > 0 ? r : 0;
  columns = c > 0 ? c : 0;
  cells.assign(static_cast<size_t>(rows) * static_cast<size_t>(columns), Ref<SceneObject>());
}

SceneObject* MazeGrid::At(int i, int j) const {
  return Inside(i, j) ? cells[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(j)].get()
                      : nullptr;
}

// A position outside the grid is ignored without notice, so Reset must have set the size before
// any block is stored.
void MazeGrid::Set(int i, int j, SceneObject* block) {
  if (Inside(i, j)) cells[static_cast<size_t>(i) * static_cast<size_t>(columns) + static_cast<size_t>(j)] = block;
}

// The cell keeps its reference, so a second call for the same cell in one frame finds the same
// block again; Carve's overlapping passages do this.
void MazeGrid::Remove(int i, int j) const {
  if (SceneObject* block = At(i, j)) Destroy(block);
}

// ---- Labirynth_generator2 ---------------------------------------------------------------

void Labirynth_generator2::OnStart() { nomerKomnati = 0; }

void Labirynth_generator2::OnUpdate() {
  if (generiruem) Build();
  if (testRun) Carve();
}

// Reset comes first because Set drops blocks outside the current size. Both flags are static, so
// the first instance to update builds for all of them, and OnUpdate carves in that same frame.
void Labirynth_generator2::Build() {
  lab.Reset(visotaLab, shirinaLab);
  PlaceWalls();
  PlaceFloor();
  generiruem = false;
  testRun = true;
  // Carve skips column 1, so the entrance block at (2, 1) has to be opened here.
  lab.Remove(2, 1);
  lab.Remove(2, 2);
}

void Labirynth_generator2::PlaceWalls() {
  for (int i = 0; i < visotaLab; ++i)
    for (int j = 0; j < shirinaLab; ++j) {
      spawnPos = Vec3(static_cast<float>(i), -0.1f, static_cast<float>(j));
      if (lab.IsBorder(i, j))
        LogInfo("maze", "stenka");
      else if (labOne)
        lab.Set(i, j, Instantiate(*labOne, spawnPos, transform().rotation()));
    }
}

// Tiles go under the same inner cells as the walls, 1 to 3 for a side of 5, but are not stored in
// the grid, so carving leaves the floor whole.
void Labirynth_generator2::PlaceFloor() {
  for (int i = 0; i <= visotaLab; ++i)
    for (int j = 0; j <= shirinaLab; ++j) {
      spawnPos = Vec3(static_cast<float>(i), -1.0f, static_cast<float>(j));
      bool inner = i >= 1 && i <= visotaLab - 2 && j >= 1 && j <= shirinaLab - 2;
      if (!inner)
        LogInfo("maze", "stenka");
      else if (labTwo)
        Instantiate(*labTwo, spawnPos, transform().rotation());
    }
}

// Removals happen at the end of the frame, so every test below still sees the blocks
// already marked for removal.
void Labirynth_generator2::Carve() {
  for (int i = 0; i < visotaLab; ++i)
    for (int j = 0; j < shirinaLab; ++j) {
      // The coin is drawn for border cells too, so a pass takes rows * columns draws whatever gets
      // carved.
      kakoiBudetBlok = Coin();
      CarveCell(i, j);
    }
  testRun = false;
}

void Labirynth_generator2::CarveCell(int i, int j) {
  // Row 1 and column 1 are not starting points for carving, which keeps their walls standing apart
  // from the entrance.
  if (i < 2 || j < 2 || i > visotaLab - 2 || j > shirinaLab - 2) return;
  SceneObject* block = lab.At(i, j);
  if (!block || !block->CompareTag("first")) return;
  const bool rowEven = i % 2 == 0, columnEven = j % 2 == 0;
  // Cells with both indices even, such as (2, 2) and (2, 4), are rooms and open whatever the coin
  // says. Cells with both indices odd, such as (3, 3), stay as pillars, since no branch reaches
  // them.
  if (rowEven && columnEven) {
    lab.Remove(i, j);
  } else if (rowEven && kakoiBudetBlok == 0) {
    // A 0 at (2, 3) opens (2, 3), (2, 4) and (2, 5), joining the rooms along row 2.
    lab.Remove(i, j);
    lab.Remove(i, j + 1);
    if (j + 2 <= shirinaLab - 1) lab.Remove(i, j + 2);
  } else if (columnEven && kakoiBudetBlok == 0) {
    // The same along a column: a 0 at (3, 2) opens (3, 2), (4, 2) and (5, 2).
    lab.Remove(i, j);
    lab.Remove(i + 1, j);
    if (i + 2 <= visotaLab - 1) lab.Remove(i + 2, j);
  }
}

// ---- Labirynth_generation ---------------------------------------------------------------

void Labirynth_generation::OnStart() { nomerKomnati = 0; }

void Labirynth_generation::OnUpdate() {
  if (generiruem) {
    lab.Reset(visotaLab, shirinaLab);
    for (int i = 0; i < visotaLab; ++i)
      for (int j = 0; j < shirinaLab; ++j) {
        spawnPos = Vec2(static_cast<float>(i), static_cast<float>(j));
        // Each draw overwrites the last, so after the walk the coin and spawnPos hold the values
        // of the final cell.
        kakoiBudetBlok = Coin();
        if (lab.IsBorder(i, j)) LogInfo("maze", "stenka");
      }
    generiruem = false;
    testRun = true;
  }
  if (testRun) {
    // A 6 by 5 grid has 4 * 3 = 12 inner cells and logs 12 lines.
    const int inner = (visotaLab - 2) * (shirinaLab - 2);
    for (int n = 0; n < inner; ++n) LogInfo("maze", "zamena");
    testRun = false;
  }
}

// The grid lies in the x-y plane here, with z at 0. A coin other than 0 or 1, which SetCoin
// allows, places nothing.
void Labirynth_generation::UslovijaGeneracii() {
  const Vec3 at(spawnPos.x, spawnPos.y, 0.0f);
  if (kakoiBudetBlok == 0) {
    LogInfo("maze", "234");
    if (labTwo) Instantiate(*labTwo, at, transform().rotation());
  }
  if (kakoiBudetBlok == 1) {
    LogInfo("maze", "748");
    if (labOne) {
      SceneObject* block = Instantiate(*labOne, at, transform().rotation());
      block->SetName("labber" + std::to_string(nomerKomnati));
    }
    // The number rises even when labOne is unset, so it counts draws of 1 and not blocks placed.
    ++nomerKomnati;
  }
}

ZEN_REGISTER(Labirynth_generator2, "Labirynth_generator2") {
  t.Field("visotaLab", &Labirynth_generator2::visotaLab)
      .Field("shirinaLab", &Labirynth_generator2::shirinaLab)
      .StaticField("generiruem", &Labirynth_generator2::generiruem)
      .StaticField("testRun", &Labirynth_generator2::testRun)
      .Field("stenka", &Labirynth_generator2::stenka)
      .Field("labOne", &Labirynth_generator2::labOne)
      .Field("labTwo", &Labirynth_generator2::labTwo);
}
ZEN_REGISTER(Labirynth_generation, "Labirynth_generation") {
  t.Field("visotaLab", &Labirynth_generation::visotaLab)
      .Field("shirinaLab", &Labirynth_generation::shirinaLab)
      .StaticField("generiruem", &Labirynth_generation::generiruem)
      .StaticField("testRun", &Labirynth_generation::testRun)
      .Field("stenka", &Labirynth_generation::stenka)
      .Field("labOne", &Labirynth_generation::labOne)
      .Field("labTwo", &Labirynth_generation::labTwo)
      .Method("UslovijaGeneracii", &Labirynth_generation::UslovijaGeneracii);
}
