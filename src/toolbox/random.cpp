// The seeded table and the pick-one helpers.
#include "toolbox/random.h"

#include <algorithm>
#include <array>

namespace {

int64_t seed = -1;
std::array<float, RandomExtensions::amountOfNumbers> randomNumbers{};  // zeros until Init

constexpr float kInvM = 1.0f / 2147483648.0f;  // exact: the division by m as a product

// One step exactly as the generator is defined: signed 64-bit, remainder truncated toward
// zero.
inline int64_t Step(int64_t s) { return (s * RandomExtensions::a + RandomExtensions::c) % RandomExtensions::m; }

void FillExact() {
  for (auto& entry : randomNumbers) {
    seed = Step(seed);
    entry = static_cast<float>(-seed) / static_cast<float>(RandomExtensions::m);
  }
}

// The state s never changes sign except through 0. While it is negative, u = −s follows
// u' = (a·u − c) mod 2^31, and while it is at or above 0, u = s follows u' = (a·u + c)
// mod 2^31: unsigned generators that can jump ahead, so eight interleaved streams keep the
// multiplier busy. The result equals FillExact bit for bit; should a negative state reach
// 0 inside this pass (where the sign changes), the caller falls back to the exact loop.
bool FillInterleaved() {
  constexpr uint32_t kMask = 0x7fffffffu;
  constexpr int kLanes = 8;
  static_assert(RandomExtensions::amountOfNumbers % kLanes == 0);
  const bool negative = seed < 0;
  const float sign = negative ? 1.0f : -1.0f;  // entries are −s / m
  const uint32_t mul = static_cast<uint32_t>(RandomExtensions::a);
  const uint32_t inc =
      static_cast<uint32_t>(negative ? RandomExtensions::m - RandomExtensions::c : RandomExtensions::c);
  // The jump of kLanes steps: u ← mulK·u + incK (mod 2^32, then masked).
  uint32_t mulK = 1, incK = 0;
  for (int i = 0; i < kLanes; ++i) {
    incK = incK * mul + inc;
    mulK = mulK * mul;
  }
  uint32_t lane[kLanes];
  uint32_t u = static_cast<uint32_t>(negative ? -seed : seed);
  uint32_t zero = 0;
  for (int j = 0; j < kLanes; ++j) {
    u = (mul * u + inc) & kMask;
    lane[j] = u;
  }
  uint32_t last = 0;
  for (size_t i = 0; i < randomNumbers.size(); i += kLanes) {
    last = lane[kLanes - 1];
    for (int j = 0; j < kLanes; ++j) {
      randomNumbers[i + j] = sign * static_cast<float>(lane[j]) * kInvM;
      zero |= (lane[j] == 0);
      lane[j] = (mulK * lane[j] + incK) & kMask;
    }
  }
  if (negative && zero) return false;
  seed = negative ? -static_cast<int64_t>(last) : static_cast<int64_t>(last);  // the state behind the last entry
  return true;
}

}  // namespace

void RandomExtensions::Init() {
  const int64_t start = seed;
  if (!FillInterleaved()) {
    seed = start;
    FillExact();
  }
}

int64_t RandomExtensions::State() { return seed; }
void RandomExtensions::SetState(int64_t state) { seed = state % m; }

void RandomExtensions::ResetClassState() {
  seed = -1;
  randomNumbers.fill(0.0f);
}

float RandomExtensions::Entry(int64_t position) {
  if (position < 0 || position >= amountOfNumbers)
    throw std::out_of_range("seeded table position " + std::to_string(position) + " outside 0.." +
                            std::to_string(amountOfNumbers - 1));
  return randomNumbers[static_cast<size_t>(position)];
}

float RandomExtensions::RoomRandom01(int group, int index) { return Entry(static_cast<int64_t>(group) * 5000 + index); }

int RandomExtensions::RoomRandom(int group, int index, int rangeMin, int rangeMax) {
  float t = std::clamp(Entry(static_cast<int64_t>(group) * 10000 + index), 0.0f, 1.0f);
  float lo = static_cast<float>(rangeMin), hi = static_cast<float>(rangeMax);
  return static_cast<int>(lo + (hi - lo) * t);
}

float RandomExtensions::Random(const zen::Vec4& minMax, int XYOrZW) {
  return XYOrZW == 0 ? zen::Random::Range(minMax.x, minMax.y) : zen::Random::Range(minMax.z, minMax.w);
}

float RandomExtensions::Random(const zen::Vec2& minMax) { return zen::Random::Range(minMax.x, minMax.y); }

const AssetPath* RandomExtensions::Random(const std::vector<AssetPath>* paths) {
  if (!paths || paths->empty()) return nullptr;
  return &(*paths)[static_cast<size_t>(zen::Random::Range(0, static_cast<int>(paths->size())))];
}

zen::Color RandomExtensions::Random(const std::vector<zen::Color>* colors) {
  if (!colors || colors->empty()) return zen::Color(1, 1, 1, 1);
  return (*colors)[static_cast<size_t>(zen::Random::Range(0, static_cast<int>(colors->size())))];
}
