// Graphics: the visible UI elements. Image (a sprite texture or a plain colour), RawImage
// (any texture, render textures included) and Text (text.h) share colour, raycast target
// and the tint their control gives them. RectMask clips what lies under it to its rectangle
// (drawing and pointer hits alike), as scroll-view viewports need.
#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/render/draw2d.h"
#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"

namespace zen {

Color operator*(const Color& a, const Color& b);

class Graphic : public Component {
  ZEN_OBJECT(Graphic, Component)
 public:
  Color color;
  bool raycastTarget = true;  // takes pointer hits (and so hides what lies beneath)

  // Set by the control that targets this graphic (normal, highlighted, pressed, disabled).
  const Color& tint() const { return tint_; }
  void SetTint(const Color& c) { tint_ = c; }
  Color drawColor() const { return color * tint_; }

  RectTransform& rectTransform() { return RequireRectTransform(*this); }
  // Submits the quads of this graphic at placement `g`.
  virtual void Draw(Draw2D& out, const RectGeometry& g) = 0;

  void OnCreate() override { RequireRectTransform(*this); }

 private:
  Color tint_;
};

class Image final : public Graphic {
  ZEN_OBJECT(Image, Graphic)
 public:
  std::shared_ptr<Texture> sprite;  // null: the plain colour
  // Sliced drawing: the sprite's edges in its own pixels (left, bottom, right, top) keep
  // their size in canvas units while the middle stretches; all zero stretches the whole.
  Vec4 border{0, 0, 0, 0};
  bool fillCenter = true;  // sliced: false leaves the middle out (frames cost no fill inside)
  void Draw(Draw2D& out, const RectGeometry& g) override;

 private:
  void DrawSliced(Draw2D& out, const RectGeometry& g, const Color& c);
};

class RawImage final : public Graphic {
  ZEN_OBJECT(RawImage, Graphic)
 public:
  std::shared_ptr<Texture> texture;  // null: the plain colour
  Rect uvRect{0, 0, 1, 1};
  void Draw(Draw2D& out, const RectGeometry& g) override;
};

class RectMask final : public Component {
  ZEN_OBJECT(RectMask, Component)
 public:
  void OnCreate() override { RequireRectTransform(*this); }
};

}  // namespace zen
