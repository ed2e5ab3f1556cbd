// StarBackdrop: the deep-space backdrop behind the menus, drawn as shapes rather than as
// a screen-sized image: a vertical gradient with two faint nebulae as cells whose colours
// blend between their corners, under a few hundred soft stars of a fixed seed, so every
// start shows the same sky. The cells are opaque plain colours and the stars cover a few
// thousand pixels, so the backdrop costs a fraction of sampling an image over the screen.
#pragma once
#include <memory>

#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace Vantrel::UI::Elements {

class StarBackdrop final : public zen::Graphic {
  ZEN_OBJECT(StarBackdrop, zen::Graphic)
 public:
  void Draw(zen::Draw2D& out, const zen::RectGeometry& g) override;

 private:
  void DrawSky(zen::Draw2D& out, const zen::Rect& r, const zen::Color& tint);
  void DrawStars(zen::Draw2D& out, const zen::Rect& r, const zen::Color& tint);
  std::shared_ptr<zen::Texture2D> _dot;  // one soft round star, tinted per star
};

}  // namespace Vantrel::UI::Elements
