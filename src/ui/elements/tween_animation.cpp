// TweenAnimation.
#include "ui/elements/tween_animation.h"

#include "engine/core/transform.h"
#include "engine/tween/tween.h"

using Vantrel::UI::Elements::TweenAnimation;

// Collapses the object's scale on start, then tweens it back up over the authored duration.
ZEN_REGISTER(TweenAnimation, "Vantrel.UI.Elements.TweenAnimation") {
  t.Field("_duration", &TweenAnimation::_duration, zen::kPrivate);
}

namespace Vantrel::UI::Elements {

void TweenAnimation::OnStart() {
  transform().SetLocalScale(zen::vec3::zero);
  // The target is a scale of one, whatever scale the object was authored with.
  zen::TweenScale(transform(), zen::vec3::one, _duration).SetEase(zen::Ease::InBounce);
}

}  // namespace Vantrel::UI::Elements
