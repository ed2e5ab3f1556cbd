// The engine's shared random generator.
#include "engine/core/random.h"

#include <cmath>
#include <numbers>

#include "engine/core/engine.h"

namespace zen {

namespace {
std::mt19937_64& Gen() { return Engine::Current().random(); }
double Unit() {  // [0, 1], both ends included
  // The shift keeps the top 53 bits, an integer from 0 to 2^53 - 1 that a double holds exactly;
  // dividing by 2^53 - 1 makes 1.0 reachable.
  return static_cast<double>(Gen()() >> 11) * (1.0 / 9007199254740991.0);
}
}  // namespace

void Random::InitState(uint64_t seed) { Gen().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits before subtracting: -2000000000 to 2000000000 spans 4000000000, more than
  // an int can hold.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<int64_t>(Gen()() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * Unit());
}

float Random::value() { return static_cast<float>(Unit()); }

Vec3 Random::onUnitSphere() {
  // Uniform on the sphere: uniform height and uniform angle.
  double z = 2.0 * Unit() - 1.0;
  double a = 2.0 * std::numbers::pi * Unit();
  double r = std::sqrt(std::max(0.0, 1.0 - z * z));
  return {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), static_cast<float>(z)};
}

// The volume inside radius r grows with r cubed, so the cube root spreads points evenly: a draw of
// 0.125 gives radius 0.5.
Vec3 Random::insideUnitSphere() { return onUnitSphere() * static_cast<float>(std::cbrt(Unit())); }

Vec2 Random::insideUnitCircle() {
  double a = 2.0 * std::numbers::pi * Unit();
  // The area inside radius r grows with r squared, so a draw of 0.25 must give radius 0.5; using
  // the draw itself would crowd the centre.
  double r = std::sqrt(Unit());
  return {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))};
}

Quat Random::rotation() {
  // s1 and s2 squared add up to 1, so the result has unit length before normalize removes float
  // rounding.
  double u1 = Unit(), u2 = Unit(), u3 = Unit();
  double s1 = std::sqrt(1 - u1), s2 = std::sqrt(u1);
  return glm::normalize(Quat(static_cast<float>(s2 * std::cos(2 * std::numbers::pi * u3)),
                             static_cast<float>(s1 * std::sin(2 * std::numbers::pi * u2)),
                             static_cast<float>(s1 * std::cos(2 * std::numbers::pi * u2)),
                             static_cast<float>(s2 * std::sin(2 * std::numbers::pi * u3))));
}

}  // namespace zen
