// Rounding of the gameplay's random draws: to the nearest integer, halves to the even
// neighbour (2.5 gives 2, 3.5 gives 4), whatever the floating-point rounding mode is.
#pragma once
#include <cmath>

inline int RoundHalfToEven(float v) {
  float lower = std::floor(v);
  float fraction = v - lower;
  int n = static_cast<int>(lower);
  if (fraction > 0.5f) return n + 1;
  if (fraction < 0.5f) return n;
  return n % 2 == 0 ? n : n + 1;
}
