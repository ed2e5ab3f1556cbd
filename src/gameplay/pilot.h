// The built-in pilot: flies the player's ship through the same pointer input a player
// uses, holding the pointer left or right of the ship to steer toward the nearest sphere
// of the ship's colour while keeping clear of spheres of other colours, of standing hazards,
// and of falling meteors, the enemy ship and its fire where they will be.
#pragma once
#include <vector>

#include "engine/core/engine.h"

struct MovingThreat;

class Pilot : public zen::Behaviour {
  ZEN_OBJECT(Pilot, zen::Behaviour)
 public:
  // Which way to hold the pointer: -1 left of the ship, +1 right, 0 not at all.
  int Decide() const;
  void OnLateUpdate() override;
  // Lets go of the pointer, so a hold pressed in the pilot's last frame does not outlast it.
  void OnDestroy() override;

 private:
  int DodgeMovingThreats(const zen::Transform& ship, float speed, const std::vector<MovingThreat>& threats) const;
  void Hold(int side);
  // The level's ship, found by name once and again only after it is gone (a restart).
  zen::SceneObject* Ship() const;
  int held_ = 0;
  mutable zen::Ref<zen::SceneObject> ship_;
};
