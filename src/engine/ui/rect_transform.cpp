// RectTransform geometry.
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"

// Computes where a UI rectangle lies on the screen from its anchors, pivot, offset and size. A
// geometry request climbs through parentRect() to a root canvas or the screen, then ChildGeometry
// applies each level on the way back down. Nothing is cached, so a result reflects the fields as
// they are at the call. Setters and named writes both end in MarkCanvasDirty, which is why the
// fields registered here carry a Notify.
ZEN_REGISTER(zen::RectTransform, "RectTransform") {
  t.Field("anchorMin", &zen::RectTransform::anchorMin_).Notify(&zen::RectTransform::Written);
  t.Field("anchorMax", &zen::RectTransform::anchorMax_).Notify(&zen::RectTransform::Written);
  t.Field("pivot", &zen::RectTransform::pivot_).Notify(&zen::RectTransform::Written);
  t.Field("anchoredPosition", &zen::RectTransform::anchoredPosition_).Notify(&zen::RectTransform::Written);
  t.Field("sizeDelta", &zen::RectTransform::sizeDelta_).Notify(&zen::RectTransform::Written);
}

namespace zen {

Vec2 RectGeometry::ToLocal(const Vec2& screen) const {
  // A zero scale on an axis is replaced by 1, so the division stays finite and that axis yields
  // the plain pixel offset from the origin.
  Vec2 s(scale.x != 0 ? scale.x : 1.0f, scale.y != 0 ? scale.y : 1.0f);
  return (screen - origin) / s;
}

Rect RectGeometry::ScreenRect() const {
  Vec2 a = ToScreen({rect.x, rect.y}), b = ToScreen({rect.xMax(), rect.yMax()});
  Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void RectTransform::Set(Vec2& field, const Vec2& value) {
  if (field == value) return;
  field = value;
  MarkCanvasDirty(*this);
}

// Cannot skip equal values as Set does, because the old value is already overwritten.
void RectTransform::Written() { MarkCanvasDirty(*this); }

// Coming, going (destroyed objects are disabled first) and moving all change the canvas.
void RectTransform::OnEnable() { MarkCanvasDirty(*this); }
void RectTransform::OnDisable() { MarkCanvasDirty(*this); }
void RectTransform::OnTransformChanged() { MarkCanvasDirty(*this); }

// Ancestors without a RectTransform are stepped over, so their own scale and position add nothing
// to the geometry.
RectTransform* RectTransform::parentRect() const {
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (auto* rt = p->gameObject().GetComponent<RectTransform>()) return rt;
  return nullptr;
}

RectGeometry RectTransform::ChildGeometry(const RectGeometry& parent) const {
  const Rect& pr = parent.rect;
  Vec2 pmin(pr.x, pr.y), psize(pr.width, pr.height);
  // With a parent spanning x -100 to 100, anchors 0.25 and 0.75 give -50 and 50; a sizeDelta of 20
  // makes the width 120, and pivot 0.5 with offset 10 puts the pivot at 10.
  Vec2 amin = pmin + psize * anchorMin_, amax = pmin + psize * anchorMax_;
  Vec2 size = (amax - amin) + sizeDelta_;
  Vec2 pivotPos = amin + (amax - amin) * pivot_ + anchoredPosition_;
  Vec3 s = transform().localScale();
  RectGeometry g;
  // The offset uses the parent's scale alone; the element's own scale enters g.scale, so it scales
  // about its pivot.
  g.origin = parent.ToScreen(pivotPos);
  g.scale = parent.scale * Vec2(s.x, s.y);
  g.rect = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  return g;
}

RectGeometry RectTransform::geometry() const {
  if (auto* canvas = gameObject().GetComponent<Canvas>(); canvas && canvas->isRootCanvas())
    return canvas->RootGeometry();
  if (RectTransform* parent = parentRect()) return ChildGeometry(parent->geometry());
  return ChildGeometry(ScreenGeometry());
}

void RectTransform::GetWorldCorners(std::array<Vec3, 4>& corners) const {
  RectGeometry g = geometry();
  const Rect& r = g.rect;
  Vec2 c[4] = {g.ToScreen({r.x, r.y}), g.ToScreen({r.x, r.yMax()}), g.ToScreen({r.xMax(), r.yMax()}),
               g.ToScreen({r.xMax(), r.y})};
  for (int i = 0; i < 4; ++i) corners[i] = Vec3(c[i], 0.0f);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  RectTransform* parent = parentRect();
  float parentSize = 0;
  if (parent) {
    Rect pr = parent->rect();
    parentSize = axis == 0 ? pr.width : pr.height;
  } else {
    parentSize = axis == 0 ? static_cast<float>(Screen::width()) : static_cast<float>(Screen::height());
  }
  Vec2 delta = sizeDelta_;
  // Inverts the size sum in ChildGeometry: stretched across a 200 wide parent, size 150 needs a
  // delta of -50.
  delta[axis] = size - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
  SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(int axis, float inset, float size) {
  // x is measured from the left edge, y from the top edge, as layouts flow.
  float anchor = axis == 0 ? 0.0f : 1.0f;
  Vec2 amin = anchorMin_, amax = anchorMax_, delta = sizeDelta_, pos = anchoredPosition_;
  amin[axis] = anchor;
  amax[axis] = anchor;
  delta[axis] = size;
  // Inset 10, size 40 and pivot 0.5 give y = -30, so the top edge sits 10 below the parent's.
  pos[axis] = axis == 0 ? inset + size * pivot_[axis] : -inset - size * (1.0f - pivot_[axis]);
  SetAnchorMin(amin);
  SetAnchorMax(amax);
  SetSizeDelta(delta);
  SetAnchoredPosition(pos);
}

RectTransform& RequireRectTransform(Component& c) {
  if (auto* rt = c.gameObject().GetComponent<RectTransform>()) return *rt;
  return *c.gameObject().AddComponent<RectTransform>();
}

}  // namespace zen
