// Rectangle transforms: where a UI element sits inside its parent's rectangle, given by
// anchors (fractions of the parent rectangle), a pivot (a fraction of its own rectangle),
// the pivot's offset from the anchors' reference point and the size beyond the anchors'
// span. UI space is screen pixels from the bottom-left corner, y up; a root canvas maps its
// reference-resolution units onto it. A RectTransform is a component beside the object's
// Transform, whose local scale it honours (rotation is not used by the UI). Every change
// goes through a setter, which tells the element's canvas to lay out and draw again.
#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/draw2d.h"

namespace zen {

// A rectangle's placement on the screen: screen = origin + scale * local.
struct RectGeometry {
  Vec2 origin{0, 0};  // screen position of the pivot
  Vec2 scale{1, 1};   // screen pixels per local unit
  Rect rect;          // the rectangle in local units, relative to the pivot

  Vec2 ToScreen(const Vec2& local) const { return origin + scale * local; }
  Vec2 ToLocal(const Vec2& screen) const;
  // The axis-aligned screen rectangle (normalised for negative scales or sizes).
  Rect ScreenRect() const;
  friend bool operator==(const RectGeometry&, const RectGeometry&) = default;
};

class RectTransform final : public Component {
  ZEN_OBJECT(RectTransform, Component)
 public:
  const Vec2& anchorMin() const { return anchorMin_; }
  const Vec2& anchorMax() const { return anchorMax_; }
  const Vec2& pivot() const { return pivot_; }
  const Vec2& anchoredPosition() const { return anchoredPosition_; }
  const Vec2& sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(const Vec2& v) { Set(anchorMin_, v); }
  void SetAnchorMax(const Vec2& v) { Set(anchorMax_, v); }
  void SetPivot(const Vec2& v) { Set(pivot_, v); }
  void SetAnchoredPosition(const Vec2& v) { Set(anchoredPosition_, v); }
  void SetSizeDelta(const Vec2& v) { Set(sizeDelta_, v); }

  // The rectangle in local units relative to the pivot: (-pivot * size, size).
  Rect rect() const { return geometry().rect; }
  // Placement computed from the parent chain now.
  RectGeometry geometry() const;
  // Placement given the parent's placement (for top-down passes).
  RectGeometry ChildGeometry(const RectGeometry& parent) const;
  // Screen corners (z = 0): bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(std::array<Vec3, 4>& corners) const;
  Rect screenRect() const { return geometry().ScreenRect(); }
  Vec2 ScreenToLocalPoint(const Vec2& screen) const { return geometry().ToLocal(screen); }

  // The nearest RectTransform among the ancestors; null at a root.
  RectTransform* parentRect() const;
  // Sets the size along an axis (0 = x, 1 = y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);
  // Anchors one axis to the parent's left (x) or top (y) edge, `inset` units in, `size` wide.
  void SetInsetAndSizeFromParentEdge(int axis, float inset, float size);

  void OnEnable() override;
  void OnDisable() override;
  void OnTransformChanged() override;

 private:
  void Set(Vec2& field, const Vec2& value);
  // After a field is written by name (content, clones, reflection), past the setters.
  void Written();

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0};
  Vec2 sizeDelta_{100, 100};
};

// Tells the root canvas holding `c`'s object that it must lay out and draw again.
void MarkCanvasDirty(const Component& c);
// Tells it that a graphic's look alone changed (its marked graphics are drawn again).
void MarkCanvasLookChanged(const Component& c);

// The RectTransform of `c`'s object, added when missing.
RectTransform& RequireRectTransform(Component& c);

}  // namespace zen
