// Hermite evaluation and tangent smoothing of roll-off curves.
#include "engine/audio/rolloff_curve.h"

#include <algorithm>
#include <stdexcept>

namespace zen {

// Registers the curve and its keys by field name, then evaluates and edits curves. Evaluate finds
// the two keys around a time and blends their values and facing tangents. AddKey and the list
// constructor keep keys in time order, but keys is public and can be filled in any order, so
// Evaluate checks the order on each call.
ZEN_REGISTER(RolloffCurve::Key, "RolloffCurve.Key") {
  t.Field("time", &RolloffCurve::Key::time);
  t.Field("value", &RolloffCurve::Key::value);
  t.Field("inTangent", &RolloffCurve::Key::inTangent);
  t.Field("outTangent", &RolloffCurve::Key::outTangent);
  t.Serializable();
}

ZEN_REGISTER(RolloffCurve, "RolloffCurve") {
  t.Field("keys", &RolloffCurve::keys);
  t.Serializable();
}

namespace {
bool Earlier(const RolloffCurve::Key& a, const RolloffCurve::Key& b) { return a.time < b.time; }

float EvaluateSorted(const std::vector<RolloffCurve::Key>& keys, float time) {
  if (keys.empty()) return 1.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key strictly later than time. For a time between the end keys, both it and the
  // key before it exist.
  auto right =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const RolloffCurve::Key& k) { return t < k.time; });
  const auto& b = *right;
  const auto& a = *(right - 1);
  float span = b.time - a.time;
  if (span <= 0) return b.value;
  float s = (time - a.time) / span;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  // Tangents are slopes per unit of time, so they are scaled by span to match s, which runs from 0
  // to 1. Between keys (0, 1) and (10, 0) with flat tangents, time 2.5 gives s = 0.25 and a result
  // of 0.84375.
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

float Slope(const RolloffCurve::Key& a, const RolloffCurve::Key& b) {
  float span = b.time - a.time;
  return span > 0 ? (b.value - a.value) / span : 0.0f;
}
}  // namespace

RolloffCurve::RolloffCurve(std::initializer_list<Key> k) : keys(k) {
  std::stable_sort(keys.begin(), keys.end(), Earlier);
}

// Relies on keys being sorted already. A key with the same time as others goes after them.
size_t RolloffCurve::AddKey(Key key) {
  auto index = static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), key, Earlier) - keys.begin());
  keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(index), key);
  return index;
}

float RolloffCurve::Evaluate(float time) const {
  // Authored content may list keys out of order; evaluate a sorted copy rather than guess.
  if (std::is_sorted(keys.begin(), keys.end(), Earlier)) return EvaluateSorted(keys, time);
  std::vector<Key> sorted = keys;
  std::stable_sort(sorted.begin(), sorted.end(), Earlier);
  return EvaluateSorted(sorted, time);
}

void RolloffCurve::SmoothTangents(size_t index, float weight) {
  if (index >= keys.size())
    throw std::out_of_range("key " + std::to_string(index) + " of a curve of " + std::to_string(keys.size()));
  // A lone key has no segment to take a slope from, so it becomes flat.
  if (keys.size() < 2) {
    keys[index].inTangent = keys[index].outTangent = 0;
    return;
  }
  float slope;
  if (index == 0)
    slope = Slope(keys[0], keys[1]);
  else if (index + 1 == keys.size())
    slope = Slope(keys[index - 1], keys[index]);
  else {
    float in = Slope(keys[index - 1], keys[index]);
    float out = Slope(keys[index], keys[index + 1]);
    // With in = -1, out = 0 and weight 0.5, the slope is 0.5 * (1.5 * -1 + 0.5 * 0) = -0.75.
    slope = 0.5f * ((1 + weight) * in + (1 - weight) * out);
  }
  keys[index].inTangent = keys[index].outTangent = slope;
}

}  // namespace zen
