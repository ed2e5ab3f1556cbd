// Seeded randomness: a fixed table of one million numbers in (0, 1) produced once by a
// linear congruential generator, so a (group, index) pair draws the same number on every
// run and device; and pick-one-at-random helpers over the engine's shared generator.
#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "toolbox/asset_paths.h"

class RandomExtensions {
 public:
  static constexpr int64_t a = 1103515245;
  static constexpr int64_t c = 12345;
  static constexpr int64_t m = 2147483648;  // 2^31
  static constexpr int32_t amountOfNumbers = 1000000;

  struct Group {
    static constexpr int DayNight = 0;
  };

  // Fills the table from the current generator state (start-up hook, after the first scene).
  static void Init();
  // The table entry at group × 5000 + index.
  static float RoomRandom01(int group, int index);
  // rangeMin + (rangeMax − rangeMin) × entry(group × 10000 + index), truncated toward zero.
  static int RoomRandom(int group, int index, int rangeMin, int rangeMax);

  // Element at an integer draw in [minI, maxI); maxI = −1 stands for the length. The index
  // is not checked first: an empty array is an index-out-of-range error.
  template <class T>
  static const T& Random(std::span<const T> objects, int maxI, int minI = 0) {
    int index = zen::Random::Range(minI, maxI == -1 ? static_cast<int>(objects.size()) : maxI);
    return At(objects, index);
  }
  // Element at an integer draw in [0, length); the default value for an empty array.
  template <class T>
  static T Random(std::span<const T> clips) {
    if (clips.empty()) return T{};
    return At(clips, zen::Random::Range(0, static_cast<int>(clips.size())));
  }
  // Element at an integer draw in [minI, maxI); the default value for an empty list.
  template <class T>
  static T Random(const std::vector<T>& objects, int maxI = -1, int minI = 0) {
    if (objects.empty()) return T{};
    int index = zen::Random::Range(minI, maxI == -1 ? static_cast<int>(objects.size()) : maxI);
    return At(std::span<const T>(objects), index);
  }
  // A float in [x, y] when XYOrZW is 0, else in [z, w].
  static float Random(const zen::Vec4& minMax, int XYOrZW = 0);
  static float Random(const zen::Vec2& minMax);
  // One of the records, or null for a missing or empty array.
  static const AssetPath* Random(const std::vector<AssetPath>* paths);
  static const AssetPath* Random(const std::vector<AssetPath>& paths) { return Random(&paths); }
  // One of the colours, or opaque white for a missing or empty array.
  static zen::Color Random(const std::vector<zen::Color>* colors);
  static zen::Color Random(const std::vector<zen::Color>& colors) { return Random(&colors); }

  // The generator state (negative from the start); setting it serves tests and benchmarks
  // that need the table filled from a chosen state.
  static int64_t State();
  static void SetState(int64_t state);
  // The state and the (empty) table of process start.
  static void ResetClassState();

 private:
  template <class T>
  static const T& At(std::span<const T> items, int index) {
    if (index < 0 || static_cast<size_t>(index) >= items.size())
      throw std::out_of_range("index " + std::to_string(index) + " outside an array of " +
                              std::to_string(items.size()));
    return items[static_cast<size_t>(index)];
  }
  static float Entry(int64_t position);
};
