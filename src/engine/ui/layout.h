// Automatic layout: layout groups place (and optionally size) their children in a row
// (HorizontalLayoutGroup) or a column (VerticalLayoutGroup); a ContentSizeFitter sizes an
// element to its content; LayoutElement overrides an element's sizes. Layouts are rebuilt
// before drawing in frames where their canvas changed, and at once by
// LayoutRebuilder::ForceRebuildLayoutImmediate.
// Layout groups anchor their children to the parent's left and top edges, so a child's
// anchored x is its pivot's distance from the group's left edge.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/ui/rect_transform.h"

namespace zen {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct RectOffset {
  ZEN_RECORD(RectOffset)
 public:
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

namespace detail {
// Layout settings change through setters that tell the element's canvas to lay out again.
template <class T>
void SetLayoutSetting(Component& owner, T& field, const T& value) {
  if (field == value) return;
  field = value;
  MarkCanvasDirty(owner);
}
}  // namespace detail

class LayoutElement final : public Component {
  ZEN_OBJECT(LayoutElement, Component)
 public:
  // Sizes: negative is not set (the element's own sizes apply).
  float minWidth() const { return minWidth_; }
  void SetMinWidth(float v) { Set(minWidth_, v); }
  float minHeight() const { return minHeight_; }
  void SetMinHeight(float v) { Set(minHeight_, v); }
  float preferredWidth() const { return preferredWidth_; }
  void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
  float preferredHeight() const { return preferredHeight_; }
  void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
  float flexibleWidth() const { return flexibleWidth_; }
  void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
  float flexibleHeight() const { return flexibleHeight_; }
  void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
  bool ignoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool v) { Set(ignoreLayout_, v); }

  void SetDirty() { MarkCanvasDirty(*this); }
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 private:
  template <class T>
  void Set(T& field, const T& value) {
    detail::SetLayoutSetting(*this, field, value);
  }
  float minWidth_ = -1;
  float minHeight_ = -1;
  float preferredWidth_ = -1;
  float preferredHeight_ = -1;
  float flexibleWidth_ = -1;
  float flexibleHeight_ = -1;
  bool ignoreLayout_ = false;
};

class LayoutGroup : public Component {
  ZEN_OBJECT(LayoutGroup, Component)
 public:
  const RectOffset& padding() const { return padding_; }
  void SetPadding(const RectOffset& v) { Set(padding_, v); }
  TextAnchor childAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor v) { Set(childAlignment_, v); }

  // Bottom-up: the group's own minimum, preferred and flexible sizes from its children.
  virtual void CalculateLayoutInputs() = 0;
  // Top-down: places the children inside the group's rectangle.
  virtual void SetLayout() = 0;

  float totalMinSize(int axis) const { return totals_[0][axis]; }
  float totalPreferredSize(int axis) const { return totals_[1][axis]; }
  float totalFlexibleSize(int axis) const { return totals_[2][axis]; }

  void SetDirty() { MarkCanvasDirty(*this); }
  void OnCreate() override { RequireRectTransform(*this); }
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 protected:
  template <class T>
  void Set(T& field, const T& value) {
    detail::SetLayoutSetting(*this, field, value);
  }
  // The active children taking part in the layout.
  std::vector<RectTransform*> LayoutChildren() const;
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float AlignmentOnAxis(int axis) const;
  float totals_[3][2] = {{0, 0}, {0, 0}, {0, 0}};

 private:
  RectOffset padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  ZEN_OBJECT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
 public:
  // Control: set the children's sizes from their layout sizes; force expand: share spare
  // room among the children; scale: count the children's local scale.
  float spacing() const { return spacing_; }
  void SetSpacing(float v) { Set(spacing_, v); }
  bool childControlWidth() const { return childControlWidth_; }
  void SetChildControlWidth(bool v) { Set(childControlWidth_, v); }
  bool childControlHeight() const { return childControlHeight_; }
  void SetChildControlHeight(bool v) { Set(childControlHeight_, v); }
  bool childForceExpandWidth() const { return childForceExpandWidth_; }
  void SetChildForceExpandWidth(bool v) { Set(childForceExpandWidth_, v); }
  bool childForceExpandHeight() const { return childForceExpandHeight_; }
  void SetChildForceExpandHeight(bool v) { Set(childForceExpandHeight_, v); }
  bool childScaleWidth() const { return childScaleWidth_; }
  void SetChildScaleWidth(bool v) { Set(childScaleWidth_, v); }
  bool childScaleHeight() const { return childScaleHeight_; }
  void SetChildScaleHeight(bool v) { Set(childScaleHeight_, v); }
  bool reverseArrangement() const { return reverseArrangement_; }
  void SetReverseArrangement(bool v) { Set(reverseArrangement_, v); }

  void CalculateLayoutInputs() override;
  void SetLayout() override;

 protected:
  virtual bool isVertical() const = 0;

 private:
  void CalcAlongAxis(int axis, const std::vector<RectTransform*>& children);
  void SetChildrenAlongAxis(int axis, const std::vector<RectTransform*>& children);
  void ChildSizes(RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
  float spacing_ = 0;
  bool childControlWidth_ = false;
  bool childControlHeight_ = false;
  bool childForceExpandWidth_ = false;
  bool childForceExpandHeight_ = false;
  bool childScaleWidth_ = false;
  bool childScaleHeight_ = false;
  bool reverseArrangement_ = false;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  ZEN_OBJECT(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 protected:
  bool isVertical() const override { return false; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  ZEN_OBJECT(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup)
 protected:
  bool isVertical() const override { return true; }
};

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter final : public Component {
  ZEN_OBJECT(ContentSizeFitter, Component)
 public:
  FitMode horizontalFit() const { return horizontalFit_; }
  void SetHorizontalFit(FitMode v) { Set(horizontalFit_, v); }
  FitMode verticalFit() const { return verticalFit_; }
  void SetVerticalFit(FitMode v) { Set(verticalFit_, v); }
  void Apply();
  void SetDirty() { MarkCanvasDirty(*this); }
  void OnCreate() override { RequireRectTransform(*this); }
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 private:
  template <class T>
  void Set(T& field, const T& value) {
    detail::SetLayoutSetting(*this, field, value);
  }
  FitMode horizontalFit_ = FitMode::Unconstrained;
  FitMode verticalFit_ = FitMode::Unconstrained;
};

// The layout sizes of an element along an axis (0 = width, 1 = height).
float LayoutMinSize(RectTransform& rt, int axis);
float LayoutPreferredSize(RectTransform& rt, int axis);
float LayoutFlexibleSize(RectTransform& rt, int axis);

class LayoutRebuilder {
 public:
  // Lays out `root` and everything under it now, so positions and sizes are final on return.
  static void ForceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace zen
