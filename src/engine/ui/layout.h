// Automatic layout: layout groups place (and optionally size) their children in a row
// (HorizontalLayoutGroup) or a column (VerticalLayoutGroup); a ContentSizeFitter sizes an
// element to its content; LayoutElement overrides an element's sizes. Layouts are rebuilt
// before drawing in frames where their canvas changed, and at once by
// LayoutRebuilder::ForceRebuildLayoutImmediate. Their settings are authored: code that
// changes one on a live element calls SetDirty() afterwards.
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
};

class LayoutElement final : public Component {
  ZEN_OBJECT(LayoutElement, Component)
 public:
  // Negative: not set (the element's own sizes apply).
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  bool ignoreLayout = false;

  void SetDirty();
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
};

class LayoutGroup : public Component {
  ZEN_OBJECT(LayoutGroup, Component)
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // Bottom-up: the group's own minimum, preferred and flexible sizes from its children.
  virtual void CalculateLayoutInputs() = 0;
  // Top-down: places the children inside the group's rectangle.
  virtual void SetLayout() = 0;

  float totalMinSize(int axis) const { return totals_[0][axis]; }
  float totalPreferredSize(int axis) const { return totals_[1][axis]; }
  float totalFlexibleSize(int axis) const { return totals_[2][axis]; }

  void SetDirty();
  void OnCreate() override { RequireRectTransform(*this); }
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }

 protected:
  // The active children taking part in the layout.
  std::vector<RectTransform*> LayoutChildren() const;
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  float AlignmentOnAxis(int axis) const;
  float totals_[3][2] = {{0, 0}, {0, 0}, {0, 0}};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  ZEN_OBJECT(HorizontalOrVerticalLayoutGroup, LayoutGroup)
 public:
  float spacing = 0;
  bool childControlWidth = false;  // set the children's widths from their layout sizes
  bool childControlHeight = false;
  bool childForceExpandWidth = false;  // share spare room among the children
  bool childForceExpandHeight = false;
  bool childScaleWidth = false;  // count the children's local scale
  bool childScaleHeight = false;
  bool reverseArrangement = false;

  void CalculateLayoutInputs() override;
  void SetLayout() override;

 protected:
  virtual bool isVertical() const = 0;

 private:
  void CalcAlongAxis(int axis, const std::vector<RectTransform*>& children);
  void SetChildrenAlongAxis(int axis, const std::vector<RectTransform*>& children);
  void ChildSizes(RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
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
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  void Apply();
  void SetDirty();
  void OnCreate() override { RequireRectTransform(*this); }
  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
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
