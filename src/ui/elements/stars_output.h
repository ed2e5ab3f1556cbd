// StarsOutput: a level's star rating as a row of star images, set at once or grown one
// star after another.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"
#include "save/runtime_level.h"

namespace Vantrel::UI::Elements {

class StarsOutput : public zen::Behaviour {
  ZEN_OBJECT(StarsOutput, zen::Behaviour)
 public:
  using StarsCount = Vantrel::Save::LevelData::StarsCount;

  // The first `starsCount` images show an earned star, the rest a missing one.
  void ShowStars(StarsCount starsCount);
  // As ShowStars, then every image grows from nothing over 0.5 s, one after another.
  // Returns the sequence so callers may wait for it or stop it.
  zen::Sequence ShowStarsAnimated(StarsCount starsCount);

  // Authored.
  std::shared_ptr<zen::Texture> _enabled;
  std::shared_ptr<zen::Texture> _disabled;
  std::vector<zen::Ref<zen::Image>> _stars;

 private:
  void SetSprite(size_t position, StarsCount starsCount);
};

}  // namespace Vantrel::UI::Elements
