// Graphics: the visible UI elements. Image (a sprite texture or a plain colour), RawImage
// (any texture, render textures included) and Text (text.h) share colour, raycast target
// and the tint their control gives them. RectMask clips what lies under it to its rectangle
// (drawing and pointer hits alike), as scroll-view viewports need. What a graphic draws is
// set through setters, which tell its canvas to draw it again.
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
  bool raycastTarget = true;  // takes pointer hits (and so hides what lies beneath)

  const Color& color() const { return color_; }
  void SetColor(const Color& c);
  // Set by the control that targets this graphic (normal, highlighted, pressed, disabled).
  const Color& tint() const { return tint_; }
  void SetTint(const Color& c);
  Color drawColor() const { return color_ * tint_; }

  RectTransform& rectTransform() { return RequireRectTransform(*this); }
  // Submits the quads of this graphic at placement `g`.
  virtual void Draw(Draw2D& out, const RectGeometry& g) = 0;

  void OnCreate() override { RequireRectTransform(*this); }
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 protected:
  // What a change touches: only how this graphic looks (it is drawn again where it is), or
  // what layouts read (its canvas lays out and draws again).
  enum class Change { Look, Layout };
  void SetDirty(Change what = Change::Layout);
  template <class T>
  void Set(T& field, const T& value, Change what = Change::Look) {
    if (field == value) return;
    field = value;
    SetDirty(what);
  }
  // After a field is written by name (content, clones, reflection), past the setters.
  void LookWritten() { SetDirty(Change::Look); }

 private:
  friend class UISystem;
  Color color_;
  Color tint_;
  bool lookChanged_ = false;  // to be drawn again by the next draw list
};

class Image final : public Graphic {
  ZEN_OBJECT(Image, Graphic)
 public:
  // Null: the plain colour.
  const std::shared_ptr<Texture>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Texture> sprite) { Set(sprite_, sprite); }
  // Sliced drawing: the sprite's edges in its own pixels (left, bottom, right, top) keep
  // their size in canvas units while the middle stretches; all zero stretches the whole.
  const Vec4& border() const { return border_; }
  void SetBorder(const Vec4& border) { Set(border_, border); }
  // Sliced: false leaves the middle out (frames cost no fill inside).
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool fill) { Set(fillCenter_, fill); }
  void Draw(Draw2D& out, const RectGeometry& g) override;

 private:
  void DrawSliced(Draw2D& out, const RectGeometry& g, const Color& c);
  std::shared_ptr<Texture> sprite_;
  Vec4 border_{0, 0, 0, 0};
  bool fillCenter_ = true;
};

class RawImage final : public Graphic {
  ZEN_OBJECT(RawImage, Graphic)
 public:
  // Null: the plain colour. A render texture's new contents need no redraw of the canvas.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture) { Set(texture_, texture); }
  const Rect& uvRect() const { return uvRect_; }
  void SetUvRect(const Rect& uv) { Set(uvRect_, uv); }
  void Draw(Draw2D& out, const RectGeometry& g) override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

class RectMask final : public Component {
  ZEN_OBJECT(RectMask, Component)
 public:
  void OnCreate() override { RequireRectTransform(*this); }
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace zen
