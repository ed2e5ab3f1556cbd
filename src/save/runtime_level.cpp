// Pickup scoring, fuel limits and the star rating of a level.
#include "save/runtime_level.h"

#include <algorithm>
#include <limits>

namespace Vantrel::Save {

// Applies each picked sphere to the score, combo and fuel of a level and rates the run by its
// wrong picks. SpherePicked drives the rest: it goes through SetScore and SetFuel, which raise
// their own events, and raises OnPickUp last, when the counters are up to date.
ZEN_REGISTER(RuntimeLevel, "Vantrel.Save.RuntimeLevel") {
  t.ReadOnlyProperty("Index", &RuntimeLevel::Index);
  t.ReadOnlyProperty("Score", &RuntimeLevel::Score);
  t.Property("Fuel", &RuntimeLevel::Fuel, &RuntimeLevel::SetFuel);
  t.Property("MaxFuelCount", &RuntimeLevel::MaxFuelCount, &RuntimeLevel::SetMaxFuelCount);
  t.ReadOnlyProperty("StarsCount", &RuntimeLevel::StarsCount);
  t.Method("SpherePicked", &RuntimeLevel::SpherePicked);
}

LevelData::StarsCount StarsOutputExtensions::GetStarsCount(int32_t score) {
  if (score < 3) return LevelData::StarsCount::Three;
  if (score < 6) return LevelData::StarsCount::Two;
  if (score < 9) return LevelData::StarsCount::One;
  return LevelData::StarsCount::Zero;
}

LevelData::StarsCount RuntimeLevel::StarsCount() const { return StarsOutputExtensions::GetStarsCount(_wrongPicks); }

// Takes a 64-bit value so that a very long combo saturates instead of wrapping round.
void RuntimeLevel::SetScore(int64_t value) {
  // Only the upper end needs a limit: the score is never below 0 and a wrong pick takes off 100,
  // so -100 is the lowest value here.
  const int32_t v = static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
  if (v == _score) return;
  const int32_t change = v - _score;
  _score = std::max(v, 0);
  OnScoreChange.Raise(_score, change);
}

// Set MaxFuelCount first: while it is still 0, setting the fuel to 50 already raises
// OnFuelOffLimit(true).
void RuntimeLevel::SetFuel(float value) {
  if (value == _fuel) return;
  auto keepAlive = weak_from_this().lock();
  _fuel = value;
  OnFuelChange.Raise(value);
  if (_fuel <= 0) OnFuelOffLimit.Raise(false);
  if (_fuel >= _maxFuelCount) OnFuelOffLimit.Raise(true);
}

void RuntimeLevel::SpherePicked(bool positive) {
  auto keepAlive = weak_from_this().lock();
  if (positive) {
    // The bonus uses the combo before this pick, so three right picks in a row add 100, 120 and
    // 140.
    SetScore(int64_t{_score} + 100 + 20 * int64_t{_comboLevel});
    SetFuel(_fuel + FUEL_ADD);
    ++_comboLevel;
  } else {
    _comboLevel = 0;
    SetScore(int64_t{_score} - 100);
    SetFuel(_fuel + FUEL_SUB);
    ++_wrongPicks;
  }
  OnPickUp.Raise(positive);
}

LevelData RuntimeLevel::CreateLevelData(bool isSucceeded) const {
  return LevelData(_index, _score, StarsOutputExtensions::GetStarsCount(_wrongPicks), isSucceeded);
}

}  // namespace Vantrel::Save
