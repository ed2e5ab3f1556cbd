// Meteors. `timerMeteors` counts the meteor portals now open; it starts at 10 so that no
// portal opens before the gameplay manager's first frame resets it.
#pragma once
#include "engine/core/component.h"

class Meteor : public zen::Behaviour {
  ZEN_OBJECT(Meteor, zen::Behaviour)
 public:
  static inline int timerMeteors = 10;
};
