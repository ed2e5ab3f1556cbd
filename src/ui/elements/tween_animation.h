// TweenAnimation: grows its object from nothing to full size with a bounce when it first
// appears; any UI element may carry it.
#pragma once
#include "engine/core/component.h"

namespace Vantrel::UI::Elements {

class TweenAnimation final : public zen::Behaviour {
  ZEN_OBJECT(TweenAnimation, zen::Behaviour)
 public:
  void OnStart() override;

  float _duration = 0.5f;  // authored, seconds
};

}  // namespace Vantrel::UI::Elements
