// DestroyAfter: content's way to give a scene object a lifetime, for effects that nothing
// else cleans up. The countdown starts with the object's first active frame and runs in
// scaled seconds, so a paused game keeps the object.
#pragma once
#include "engine/core/component.h"

namespace zen {

class DestroyAfter final : public Behaviour {
  ZEN_OBJECT(DestroyAfter, Behaviour)
 public:
  float delay = 1.0f;  // seconds; 0 or less: at the end of the first active frame

  void OnStart() override;
};

}  // namespace zen
