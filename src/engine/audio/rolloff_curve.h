// A curve of keyframes (time, value, in and out slopes) evaluated by cubic Hermite
// interpolation; audio sources use it as a custom distance roll-off, time being the
// distance in world units and value the volume factor.
#pragma once
#include <vector>

#include "engine/core/reflection.h"

namespace zen {

struct RolloffCurve {
  ZEN_RECORD(RolloffCurve)
 public:
  struct Key {
    ZEN_RECORD(Key)
   public:
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
  };

  std::vector<Key> keys;  // ascending time

  RolloffCurve() = default;
  RolloffCurve(std::initializer_list<Key> k);

  // Inserts keeping the keys in time order; returns the new key's index.
  size_t AddKey(Key key);
  // Before the first key: its value; after the last: the last value; none: 1.
  float Evaluate(float time) const;
  // Gives the key at `index` one slope for both sides from the slopes of its two segments;
  // a weight of 0 averages them, a positive weight leans toward the incoming segment and
  // a negative one toward the outgoing. End keys take their single segment's slope.
  void SmoothTangents(size_t index, float weight);
};

}  // namespace zen
