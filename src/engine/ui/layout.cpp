// Layout groups, content size fitting and the immediate rebuild.
#include "engine/ui/layout.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/text.h"

// Sizes and places UI elements in two passes over a hierarchy. The first goes from the leaves up
// and stores each group's minimum, preferred and flexible totals; the second goes from the root
// down, where a fitter may resize an element before its group places the children. The size
// queries join the passes: a parent group asks them about its children, and they answer from a
// layout element, a nested group's stored totals or a text. SetLayout therefore depends on totals
// from an earlier CalculateLayoutInputs.
ZEN_REGISTER(zen::RectOffset, "RectOffset") {
  t.Field("left", &zen::RectOffset::left);
  t.Field("right", &zen::RectOffset::right);
  t.Field("top", &zen::RectOffset::top);
  t.Field("bottom", &zen::RectOffset::bottom);
}
ZEN_REGISTER(zen::LayoutElement, "LayoutElement") {
  t.Field("minWidth", &zen::LayoutElement::minWidth_).Notify(&zen::LayoutElement::SetDirty);
  t.Field("minHeight", &zen::LayoutElement::minHeight_).Notify(&zen::LayoutElement::SetDirty);
  t.Field("preferredWidth", &zen::LayoutElement::preferredWidth_).Notify(&zen::LayoutElement::SetDirty);
  t.Field("preferredHeight", &zen::LayoutElement::preferredHeight_).Notify(&zen::LayoutElement::SetDirty);
  t.Field("flexibleWidth", &zen::LayoutElement::flexibleWidth_).Notify(&zen::LayoutElement::SetDirty);
  t.Field("flexibleHeight", &zen::LayoutElement::flexibleHeight_).Notify(&zen::LayoutElement::SetDirty);
  t.Field("ignoreLayout", &zen::LayoutElement::ignoreLayout_).Notify(&zen::LayoutElement::SetDirty);
}
ZEN_REGISTER(zen::LayoutGroup, "LayoutGroup") {
  t.Field("padding", &zen::LayoutGroup::padding_).Notify(&zen::LayoutGroup::SetDirty);
  t.Field("childAlignment", &zen::LayoutGroup::childAlignment_).Notify(&zen::LayoutGroup::SetDirty);
}
ZEN_REGISTER(zen::HorizontalOrVerticalLayoutGroup, "HorizontalOrVerticalLayoutGroup") {
  using G = zen::HorizontalOrVerticalLayoutGroup;
  t.Field("spacing", &G::spacing_).Notify(&G::SetDirty);
  t.Field("childControlWidth", &G::childControlWidth_).Notify(&G::SetDirty);
  t.Field("childControlHeight", &G::childControlHeight_).Notify(&G::SetDirty);
  t.Field("childForceExpandWidth", &G::childForceExpandWidth_).Notify(&G::SetDirty);
  t.Field("childForceExpandHeight", &G::childForceExpandHeight_).Notify(&G::SetDirty);
  t.Field("childScaleWidth", &G::childScaleWidth_).Notify(&G::SetDirty);
  t.Field("childScaleHeight", &G::childScaleHeight_).Notify(&G::SetDirty);
  t.Field("reverseArrangement", &G::reverseArrangement_).Notify(&G::SetDirty);
}
ZEN_REGISTER(zen::HorizontalLayoutGroup, "HorizontalLayoutGroup") {}
ZEN_REGISTER(zen::VerticalLayoutGroup, "VerticalLayoutGroup") {}
ZEN_REGISTER(zen::ContentSizeFitter, "ContentSizeFitter") {
  t.Field("horizontalFit", &zen::ContentSizeFitter::horizontalFit_).Notify(&zen::ContentSizeFitter::SetDirty);
  t.Field("verticalFit", &zen::ContentSizeFitter::verticalFit_).Notify(&zen::ContentSizeFitter::SetDirty);
}

namespace zen {

namespace {
const LayoutElement* ElementOf(const RectTransform& rt) {
  auto* e = rt.gameObject().GetComponent<LayoutElement>();
  return e && e->enabled() ? e : nullptr;
}
const LayoutGroup* GroupOf(const RectTransform& rt) {
  auto* g = rt.gameObject().GetComponent<LayoutGroup>();
  return g && g->enabled() ? g : nullptr;
}
float Axis(float x, float y, int axis) { return axis == 0 ? x : y; }
}  // namespace

// A negative value on the element means unset and falls through to the group, whose totals are
// those of its last input calculation. Zero counts as set and hides the group's minimum.
float LayoutMinSize(RectTransform& rt, int axis) {
  if (auto* e = ElementOf(rt)) {
    float v = Axis(e->minWidth(), e->minHeight(), axis);
    if (v >= 0) return v;
  }
  if (auto* g = GroupOf(rt)) return g->totalMinSize(axis);
  return 0;
}

// The result is never below the minimum: a minimum of 100 with a preferred 60 gives 100. An
// enabled group takes precedence over a text on the same object.
float LayoutPreferredSize(RectTransform& rt, int axis) {
  float min = LayoutMinSize(rt, axis);
  if (auto* e = ElementOf(rt)) {
    float v = Axis(e->preferredWidth(), e->preferredHeight(), axis);
    if (v >= 0) return std::max(min, v);
  }
  if (auto* g = GroupOf(rt)) return std::max(min, g->totalPreferredSize(axis));
  if (auto* text = rt.gameObject().GetComponent<Text>(); text && text->enabled())
    return std::max(min, axis == 0 ? text->preferredWidth() : text->preferredHeight());
  return min;
}

float LayoutFlexibleSize(RectTransform& rt, int axis) {
  if (auto* e = ElementOf(rt)) {
    float v = Axis(e->flexibleWidth(), e->flexibleHeight(), axis);
    if (v >= 0) return v;
  }
  if (auto* g = GroupOf(rt)) return g->totalFlexibleSize(axis);
  return 0;
}

// ---- LayoutGroup --------------------------------------------------------------------------

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* child : transform().children()) {
    SceneObject& go = child->gameObject();
    // Inactive children take no space and leave no gap, as both passes build their list here.
    if (!go.activeInHierarchy()) continue;
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* e = ElementOf(*rt); e && e->ignoreLayout()) continue;
    out.push_back(rt);
  }
  return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  int a = static_cast<int>(childAlignment());
  // Alignments are numbered row by row, three to a row, so 5 gives 5 % 3 = 2, or 1.0 across, and 5
  // / 3 = 1, or 0.5 down.
  return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Distance from the left or top edge at which content of the given size begins. With a width of
// 200, padding of 10 on both sides and content of 100, 80 is left over; centred, the start is 10 +
// 40 = 50. Content that is too large gives a negative remainder, so centred content overflows on
// both sides.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  float required =
      requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  Rect r = RequireRectTransform(const_cast<LayoutGroup&>(*this)).rect();
  float available = axis == 0 ? r.width : r.height;
  return static_cast<float>(axis == 0 ? padding().left : padding().top) +
         (available - required) * AlignmentOnAxis(axis);
}

// ---- rows and columns ---------------------------------------------------------------------

namespace {
void PlaceChild(RectTransform& child, int axis, float pos, float size, float scale) {
  child.SetInsetAndSizeFromParentEdge(axis, pos, size);
  // With a scale the anchored position moves the scaled pivot, not the unscaled one.
  Vec2 at = child.anchoredPosition();
  // Positions count down from the top while y points up, hence the negated vertical form. For pos
  // 10, size 100, pivot 0.5 and scale 0.5, x is 10 + 25 = 35 and y is -10 - 25 = -35.
  at[axis] = axis == 0 ? pos + size * child.pivot()[axis] * scale : -pos - size * (1.0f - child.pivot()[axis]) * scale;
  child.SetAnchoredPosition(at);
}
// For children whose size the group does not control: their own sizeDelta is passed back in, so
// just the position changes.
void PlaceChildKeepSize(RectTransform& child, int axis, float pos, float scale) {
  PlaceChild(child, axis, pos, child.sizeDelta()[axis], scale);
}
float ChildScale(const RectTransform& child, int axis) { return child.transform().localScale()[axis]; }
}  // namespace

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, float& min, float& preferred,
                                                 float& flexible) const {
  bool control = axis == 0 ? childControlWidth() : childControlHeight();
  bool expand = axis == 0 ? childForceExpandWidth() : childForceExpandHeight();
  // An uncontrolled child reports its current size as both minimum and preferred, so its slot
  // cannot shrink below that size.
  if (!control) {
    min = child.sizeDelta()[axis];
    preferred = min;
    flexible = 0;
  } else {
    min = LayoutMinSize(child, axis);
    preferred = LayoutPreferredSize(child, axis);
    flexible = LayoutFlexibleSize(child, axis);
  }
  // Forced expansion gives even a child with no flexible size one share of the surplus; a larger
  // flexible value is kept.
  if (expand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, const std::vector<RectTransform*>& children) {
  const float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());
  const bool useScale = axis == 0 ? childScaleWidth() : childScaleHeight();
  // True when this axis runs across the arrangement: x for a column, y for a row. Across, the
  // largest child decides the totals; along it, the children add up.
  const bool alongOther = isVertical() ^ (axis == 1);
  float totalMin = pad, totalPref = pad, totalFlex = 0;
  for (RectTransform* child : children) {
    float min, pref, flex;
    ChildSizes(*child, axis, min, pref, flex);
    if (useScale) {
      float s = ChildScale(*child, axis);
      min *= s, pref *= s, flex *= s;
    }
    if (alongOther) {
      totalMin = std::max(min + pad, totalMin);
      totalPref = std::max(pref + pad, totalPref);
      totalFlex = std::max(flex, totalFlex);
    } else {
      totalMin += min + spacing();
      totalPref += pref + spacing();
      totalFlex += flex;
    }
  }
  // The loop added a gap after every child, the last included. Three children of 50 with spacing
  // 10 and padding 20 total 20 + 180 - 10 = 190. Without children there is no gap to take back and
  // the padding alone remains.
  if (!alongOther && !children.empty()) {
    totalMin -= spacing();
    totalPref -= spacing();
  }
  totals_[0][axis] = totalMin;
  // Keeps preferred at or above minimum, which the interpolation in SetChildrenAlongAxis relies
  // on.
  totals_[1][axis] = std::max(totalMin, totalPref);
  totals_[2][axis] = totalFlex;
}

void HorizontalOrVerticalLayoutGroup::CalculateLayoutInputs() {
  auto children = LayoutChildren();
  CalcAlongAxis(0, children);
  CalcAlongAxis(1, children);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, const std::vector<RectTransform*>& children) {
  Rect r = RequireRectTransform(*this).rect();
  const float size = axis == 0 ? r.width : r.height;
  const bool control = axis == 0 ? childControlWidth() : childControlHeight();
  const bool useScale = axis == 0 ? childScaleWidth() : childScaleHeight();
  const float alignment = AlignmentOnAxis(axis);
  const bool alongOther = isVertical() ^ (axis == 1);
  const float pad = static_cast<float>(axis == 0 ? padding().horizontal() : padding().vertical());

  if (alongOther) {
    const float inner = size - pad;
    for (RectTransform* child : children) {
      float min, pref, flex;
      ChildSizes(*child, axis, min, pref, flex);
      float scale = useScale ? ChildScale(*child, axis) : 1.0f;
      // A flexible child may fill the inner space, others stop at their preferred size, and the
      // minimum wins over both. With 180 inside, a preferred 100 gives 100, or 180 when flexible;
      // a minimum of 250 gives 250 and overflows.
      float hi = flex > 0 ? size : pref;
      float required = inner < min ? min : (inner > hi ? hi : inner);
      float start = GetStartOffset(axis, required * scale);
      // A child that keeps its size is aligned within its slot: 100 in a slot of 180, centred,
      // moves by 40.
      if (control)
        PlaceChild(*child, axis, start, required, scale);
      else
        PlaceChildKeepSize(*child, axis, start + (required - child->sizeDelta()[axis]) * alignment, scale);
    }
    return;
  }

  float pos = static_cast<float>(axis == 0 ? padding().left : padding().top);
  float flexMultiplier = 0;
  const float surplus = size - totals_[1][axis];
  if (surplus > 0) {
    // With nothing flexible the whole block is shifted by the alignment; GetStartOffset adds the
    // padding itself, so it is taken off here. Otherwise the surplus is shared out: 100 spare over
    // flexible values 1 and 3 gives a multiplier of 25, so those children grow by 25 and 75.
    if (totals_[2][axis] == 0)
      pos = GetStartOffset(axis, totals_[1][axis] - pad);
    else
      flexMultiplier = surplus / totals_[2][axis];
  }
  float minMaxLerp = 0;
  // Between the two totals, children grow evenly from minimum to preferred: totals of 100 and 300
  // in a size of 200 give 0.5. Below the minimum it stays 0 and the children overflow. Equal
  // totals would divide by zero, so they keep 0.
  if (totals_[0][axis] != totals_[1][axis])
    minMaxLerp = std::clamp((size - totals_[0][axis]) / (totals_[1][axis] - totals_[0][axis]), 0.0f, 1.0f);
  for (size_t k = 0; k < children.size(); ++k) {
    // Reversing changes which child comes next, while positions still advance from the left or
    // top.
    RectTransform* child = children[reverseArrangement() ? children.size() - 1 - k : k];
    float min, pref, flex;
    ChildSizes(*child, axis, min, pref, flex);
    float scale = useScale ? ChildScale(*child, axis) : 1.0f;
    float childSize = min + (pref - min) * minMaxLerp + flex * flexMultiplier;
    if (control)
      PlaceChild(*child, axis, pos, childSize, scale);
    else
      PlaceChildKeepSize(*child, axis, pos + (childSize - child->sizeDelta()[axis]) * alignment, scale);
    // The child receives its unscaled size, but the next one starts after the space it visibly
    // takes up, matching the scaled totals.
    pos += childSize * scale + spacing();
  }
}

// Needs totals_ from CalculateLayoutInputs for the same children; after one is added or resized,
// stale totals would misplace the rest.
void HorizontalOrVerticalLayoutGroup::SetLayout() {
  auto children = LayoutChildren();
  SetChildrenAlongAxis(0, children);
  SetChildrenAlongAxis(1, children);
}

// ---- fitter and rebuild -------------------------------------------------------------------

void ContentSizeFitter::Apply() {
  RectTransform& rt = RequireRectTransform(*this);
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit() : verticalFit();
    // An unconstrained axis keeps whatever size the parent or the anchors gave it.
    if (mode == FitMode::Unconstrained) continue;
    float size = mode == FitMode::MinSize ? LayoutMinSize(rt, axis) : LayoutPreferredSize(rt, axis);
    rt.SetSizeWithCurrentAnchors(axis, size);
  }
}

namespace {
// Children come first, because a group's totals are built from the stored totals of groups nested
// in it. The descent stops at a child without a RectTransform, so groups beneath such a child are
// not reached.
void CalculateInputs(RectTransform& rt) {
  for (Transform* child : rt.transform().children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    if (auto* c = child->gameObject().GetComponent<RectTransform>()) CalculateInputs(*c);
  }
  if (auto* g = rt.gameObject().GetComponent<LayoutGroup>(); g && g->enabled()) g->CalculateLayoutInputs();
}

void ApplyLayout(RectTransform& rt) {
  SceneObject& go = rt.gameObject();
  // The order matters: the fitter settles this rectangle, the group then divides it, and only
  // afterwards do the children lay out their own content in the rectangles they were given.
  if (auto* f = go.GetComponent<ContentSizeFitter>(); f && f->enabled()) f->Apply();
  if (auto* g = go.GetComponent<LayoutGroup>(); g && g->enabled()) g->SetLayout();
  for (Transform* child : rt.transform().children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    if (auto* c = child->gameObject().GetComponent<RectTransform>()) ApplyLayout(*c);
  }
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
  if (!root.gameObject().activeInHierarchy()) return;
  // Inputs must be complete for the whole subtree before anything is placed, since the root's own
  // fitter and group already read totals that come from the deepest levels.
  CalculateInputs(root);
  ApplyLayout(root);
}

}  // namespace zen
