// What a played level leaves behind for the sim commands: whether the progress file holds
// the outcome, and what ended a lost level.
#pragma once
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace zen::app {

// Whether the progress file holds what the game has in memory (a sim always writes it, as
// choosing the level does): a write that failed leaves the old file, or none, behind.
bool ProgressOnDisk();

// Names what ended a lost level. The ship dies by crashing into the ground (the loss is
// booked at once), or by a hazard's blast (the loss comes later, when the tank runs dry), so
// the watch notes the first frame the ship is dead and what was closest to it then.
class LossWatch {
 public:
  void AfterFrame();
  // Called as the loss is booked: "fuel", "crash", "enemy", "meteor" or "worm".
  std::string Cause(float fuel);

 private:
  SceneObject* Ship();
  // "meteor", "enemy" or "worm" for the nearest hazard within reach of `at`, else "crash".
  static std::string Nearest(const Vec3& at);
  static float Distance(SceneObject& hazard, const Vec3& at);

  Ref<SceneObject> ship_;
  Vec3 shipAt_{0};
  bool seenAlive_ = false;
  std::string death_;
};

}  // namespace zen::app
