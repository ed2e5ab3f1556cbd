// Images and raw images.
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

// Turns images into screen-space quads and reports changes to the canvas that shows them. Setters
// and writes by name both end in SetDirty, which asks either for a new layout or just for a
// redraw. Draw combines colour and tint, submits nothing when the alpha is zero or less, and
// otherwise picks a nine-part sliced sprite, a whole texture or a plain rectangle.
ZEN_REGISTER(zen::Graphic, "Graphic") {
  t.Field("color", &zen::Graphic::color_).Notify(&zen::Graphic::LookWritten);
  t.Field("raycastTarget", &zen::Graphic::raycastTarget);
}
ZEN_REGISTER(zen::Image, "Image") {
  t.Field("sprite", &zen::Image::sprite_).Notify(&zen::Image::LookWritten);
  t.Field("border", &zen::Image::border_).Notify(&zen::Image::LookWritten);
  t.Field("fillCenter", &zen::Image::fillCenter_).Notify(&zen::Image::LookWritten);
}
ZEN_REGISTER(zen::RawImage, "RawImage") {
  t.Field("texture", &zen::RawImage::texture_).Notify(&zen::RawImage::LookWritten);
}
ZEN_REGISTER(zen::RectMask, "RectMask") {}

namespace zen {

Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

void Graphic::SetDirty(Change what) {
  if (what == Change::Layout) {
    MarkCanvasDirty(*this);
  } else {
    // The flag singles out this graphic, while the call below tells its canvas that something in
    // it needs drawing; a layout change takes the other branch and leaves the flag alone.
    lookChanged_ = true;
    MarkCanvasLookChanged(*this);
  }
}
void Graphic::SetColor(const Color& c) { Set(color_, c); }
void Graphic::SetTint(const Color& c) { Set(tint_, c); }

void RectMask::OnEnable() { MarkCanvasDirty(*this); }
void RectMask::OnDisable() { MarkCanvasDirty(*this); }

void Image::Draw(Draw2D& out, const RectGeometry& g) {
  Color c = drawColor();
  if (c.a <= 0) return;
  if (sprite_ && border_ != Vec4(0))
    DrawSliced(out, g, c);
  else if (sprite_)
    out.DrawTexture(g.ScreenRect(), sprite_, {0, 0, 1, 1}, c);
  else
    out.DrawRect(g.ScreenRect(), c);
}

void Image::DrawSliced(Draw2D& out, const RectGeometry& g, const Color& c) {
  Rect r = g.ScreenRect();
  // At least 1, since the texture coordinates below divide by these sizes.
  float w = static_cast<float>(std::max(sprite_->width(), 1)), h = static_cast<float>(std::max(sprite_->height(), 1));
  // A mirrored element has a negative scale, but edge thicknesses must stay positive.
  float sx = std::fabs(g.scale.x), sy = std::fabs(g.scale.y);
  const Vec4& border = border_;
  float left = border.x * sx, bottom = border.y * sy, right = border.z * sx, top = border.w * sy;
  // Edges that do not fit shrink together, as a small button still shows its corners.
  if (left + right > r.width && left + right > 0) {
    // Edges of 30 and 30 in a width of 40 give k = 2/3, so each becomes 20 and the middle column
    // has no width left.
    float k = r.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > r.height && bottom + top > 0) {
    float k = r.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  const float xs[4] = {r.x, r.x + left, r.xMax() - right, r.xMax()};
  const float ys[4] = {r.y, r.y + bottom, r.yMax() - top, r.yMax()};  // bottom to top
  // Taken from the unshrunk border, so a squeezed corner still shows its whole piece of the
  // sprite: a border of 16 on a 64-pixel sprite cuts at 0.25.
  const float us[4] = {0, border.x / w, 1 - border.z / w, 1};
  const float vs[4] = {1, 1 - border.y / h, border.w / h, 0};  // v = 0 is the image's top
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      if (part.width <= 0 || part.height <= 0 || (i == 1 && j == 1 && !fillCenter_)) continue;
      // Rows run upwards while v runs downwards, so vs[j + 1] is the smaller value and the height
      // stays positive.
      out.DrawTexture(part, sprite_, {us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]}, c);
    }
}

void RawImage::Draw(Draw2D& out, const RectGeometry& g) {
  Color c = drawColor();
  if (c.a <= 0) return;
  if (texture_)
    out.DrawTexture(g.ScreenRect(), texture_, uvRect_, c);
  else
    out.DrawRect(g.ScreenRect(), c);
}

}  // namespace zen
