// StarsOutput.
#include "ui/elements/stars_output.h"

#include "engine/core/transform.h"

using Vantrel::UI::Elements::StarsOutput;

// Marks each star image as earned or missing by comparing its index with the count. ShowStars and
// ShowStarsAnimated share SetSprite for this choice; the animated path also collapses the images
// and queues one growth tween for each.
ZEN_REGISTER(StarsOutput, "Vantrel.UI.Elements.StarsOutput") {
  t.Field("_enabled", &StarsOutput::_enabled, zen::kPrivate);
  t.Field("_disabled", &StarsOutput::_disabled, zen::kPrivate);
  t.Field("_stars", &StarsOutput::_stars, zen::kPrivate);
}

namespace Vantrel::UI::Elements {

namespace {
constexpr float kStarGrowSeconds = 0.5f;
}

void StarsOutput::SetSprite(size_t position, StarsCount starsCount) {
  zen::Image* image = _stars[position].get();
  if (!image) return;
  // With a count of 2, indices 0 and 1 take _enabled and index 2 onwards takes _disabled.
  image->SetSprite(position < static_cast<size_t>(starsCount) ? _enabled : _disabled);
}

void StarsOutput::ShowStars(StarsCount starsCount) {
  for (size_t i = 0; i < _stars.size(); ++i) SetSprite(i, starsCount);
}

zen::Sequence StarsOutput::ShowStarsAnimated(StarsCount starsCount) {
  zen::Sequence sequence = zen::NewSequence();
  for (size_t i = 0; i < _stars.size(); ++i) {
    zen::Image* image = _stars[i].get();
    if (!image) continue;
    SetSprite(i, starsCount);
    // Applied at once for the whole row, so later stars stay hidden until their turn in the
    // sequence.
    image->transform().SetLocalScale(zen::vec3::zero);
    sequence.Append(zen::TweenScale(image->transform(), zen::vec3::one, kStarGrowSeconds));
  }
  return sequence;
}

}  // namespace Vantrel::UI::Elements
