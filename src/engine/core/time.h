// Time of the current engine. Frame time and physics step time are scaled by the global
// time scale; unscaled frame time and real time are not.
#pragma once
#include <cstdint>

namespace zen {

class Time {
 public:
  // Scaled frame time; inside OnPhysicsStep it is the physics step time.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();  // the physics step of scaled time (0.02 s)
  static double time();           // scaled seconds since start-up
  static double realtimeSinceStartup();
  static uint64_t frameCount();
  static float timeScale();
  static void SetTimeScale(float scale);  // negative values are clamped to 0
};

}  // namespace zen
