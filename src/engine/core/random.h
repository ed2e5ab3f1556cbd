// The engine's shared random generator: seedable, so one seed and the same inputs give the
// same run. Integer ranges exclude their maximum; float ranges include it.
#pragma once
#include <cstdint>

#include "engine/core/math.h"

namespace zen {

class Random {
 public:
  static void InitState(uint64_t seed);
  static int Range(int minInclusive, int maxExclusive);  // min when the range is empty
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static Vec3 onUnitSphere();
  static Vec3 insideUnitSphere();
  static Vec2 insideUnitCircle();
  static Quat rotation();
};

}  // namespace zen
