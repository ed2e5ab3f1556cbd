// The rules state of the level being played (fuel, score, combo, wrong picks), the
// immutable result of a finished level and the star rating of a run.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/event.h"
#include "engine/core/reflection.h"

namespace Vantrel::Save {

// The result of one level. Built once and never changed.
class LevelData {
 public:
  enum class StarsCount : int32_t { Zero = 0, One = 1, Two = 2, Three = 3 };

  LevelData(int32_t levelIndex, int32_t levelScore, StarsCount levelStars, bool succeeded)
      : index(levelIndex), stars(levelStars), isSucceeded(succeeded), score(levelScore) {}

  const int32_t index;
  const StarsCount stars;
  const bool isSucceeded;
  const int32_t score;
};

class StarsOutputExtensions {
 public:
  // Callers pass the count of wrong picks of a run.
  static LevelData::StarsCount GetStarsCount(int32_t score);
};

// Owned through std::shared_ptr by the level manager; an operation that raises events keeps
// the level alive until it returns, since a handler may finish and drop it.
class RuntimeLevel : public std::enable_shared_from_this<RuntimeLevel> {
  ZEN_RECORD(RuntimeLevel)
 public:
  static constexpr int32_t FUEL_ADD = 10;
  static constexpr int32_t FUEL_SUB = -10;

  explicit RuntimeLevel(int32_t index) : _index(index) {}
  RuntimeLevel(const RuntimeLevel&) = delete;
  RuntimeLevel& operator=(const RuntimeLevel&) = delete;

  int32_t Index() const { return _index; }
  int32_t Score() const { return _score; }
  float Fuel() const { return _fuel; }
  void SetFuel(float value);
  float MaxFuelCount() const { return _maxFuelCount; }
  void SetMaxFuelCount(float value) { _maxFuelCount = value; }
  LevelData::StarsCount StarsCount() const;

  // `positive`: the sphere's colour equals the ship's.
  void SpherePicked(bool positive);
  LevelData CreateLevelData(bool isSucceeded) const;

  zen::Event<int32_t, int32_t> OnScoreChange;  // new score, change
  zen::Event<float> OnFuelChange;              // new fuel
  zen::Event<bool> OnFuelOffLimit;             // is win
  zen::Event<bool> OnPickUp;                   // positive

 private:
  void SetScore(int64_t value);

  int32_t _comboLevel = 0;
  int32_t _wrongPicks = 0;
  int32_t _score = 0;
  float _fuel = 0;
  int32_t _index;
  float _maxFuelCount = 0;
};

}  // namespace Vantrel::Save
