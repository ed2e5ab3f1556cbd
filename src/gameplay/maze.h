// Maze generators over a grid laid out at the world origin (row i along x, column j along
// z). Labirynth_generator2 fills the inner cells with wall blocks over a floor, opens an
// entrance and carves rooms and random passages; Labirynth_generation is its earlier form,
// which only walks the grid and logs. Each class builds once per process.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/engine.h"

// The wall blocks of a grid, row by row; border cells stay empty.
struct MazeGrid {
  int rows = 0, columns = 0;
  std::vector<zen::Ref<zen::SceneObject>> cells;

  void Reset(int r, int c);
  bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < rows && j < columns; }
  bool IsBorder(int i, int j) const { return i == 0 || j == 0 || i == rows - 1 || j == columns - 1; }
  zen::SceneObject* At(int i, int j) const;
  void Set(int i, int j, zen::SceneObject* block);
  // Removes the block of (i, j) at the end of the frame; nothing for an empty cell.
  void Remove(int i, int j) const;
};

class Labirynth_generator2 : public zen::Behaviour {
  ZEN_OBJECT(Labirynth_generator2, zen::Behaviour)
 public:
  MazeGrid lab;
  int visotaLab = 0;
  int shirinaLab = 0;
  static inline bool generiruem = true;
  static inline bool testRun = false;
  zen::Vec3 spawnPos{0};
  std::shared_ptr<zen::Template> stenka;
  std::shared_ptr<zen::Template> labOne;  // wall block, tagged "first"
  std::shared_ptr<zen::Template> labTwo;  // floor tile

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Build();
  void PlaceWalls();
  void PlaceFloor();
  void Carve();
  void CarveCell(int i, int j);

  int kakoiBudetBlok = 0;
  int nomerKomnati = 0;
};

class Labirynth_generation : public zen::Behaviour {
  ZEN_OBJECT(Labirynth_generation, zen::Behaviour)
 public:
  MazeGrid lab;
  int visotaLab = 0;
  int shirinaLab = 0;
  static inline bool generiruem = true;
  static inline bool testRun = false;
  zen::Vec2 spawnPos{0};
  std::shared_ptr<zen::Template> stenka;
  std::shared_ptr<zen::Template> labOne;
  std::shared_ptr<zen::Template> labTwo;

  // Places one block by the current coin: labTwo for 0, a named labOne for 1.
  void UslovijaGeneracii();

  void OnStart() override;
  void OnUpdate() override;

  int coin() const { return kakoiBudetBlok; }
  void SetCoin(int value) { kakoiBudetBlok = value; }

 private:
  int kakoiBudetBlok = 0;
  int nomerKomnati = 0;
};
