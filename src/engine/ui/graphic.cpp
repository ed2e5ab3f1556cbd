// Images and raw images.
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"

ZEN_REGISTER(zen::Graphic, "Graphic") {
  t.Field("color", &zen::Graphic::color);
  t.Field("raycastTarget", &zen::Graphic::raycastTarget);
}
ZEN_REGISTER(zen::Image, "Image") { t.Field("sprite", &zen::Image::sprite); }
ZEN_REGISTER(zen::RawImage, "RawImage") { t.Field("texture", &zen::RawImage::texture); }
ZEN_REGISTER(zen::RectMask, "RectMask") {}

namespace zen {

Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Image::Draw(Draw2D& out, const RectGeometry& g) {
  Color c = drawColor();
  if (c.a <= 0) return;
  if (sprite) out.DrawTexture(g.ScreenRect(), sprite, {0, 0, 1, 1}, c);
  else out.DrawRect(g.ScreenRect(), c);
}

void RawImage::Draw(Draw2D& out, const RectGeometry& g) {
  Color c = drawColor();
  if (c.a <= 0) return;
  if (texture) out.DrawTexture(g.ScreenRect(), texture, uvRect, c);
  else out.DrawRect(g.ScreenRect(), c);
}

}  // namespace zen
