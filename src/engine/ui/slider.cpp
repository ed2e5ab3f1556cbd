// Slider value, dragging and visuals.
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace zen {
// Keeps a value within its limits and maps it to and from a place along one axis. A press or drag
// enters UpdateDrag, which turns the pointer into a fraction and passes it through
// SetNormalizedValue to Set; there the value is clamped, compared, stored and shown before the
// event is raised. UpdateVisual goes the other way, from value to anchors. SliderFields is a
// friend, so registration writes value_ without Set, and OnCreate clamps it.
struct SliderFields {
  static void Fill(TypeBuilder<Slider>& t) {
    t.Field("fillRect", &Slider::fillRect);
    t.Field("handleRect", &Slider::handleRect);
    t.Field("direction", &Slider::direction);
    t.Field("minValue", &Slider::minValue);
    t.Field("maxValue", &Slider::maxValue);
    t.Field("wholeNumbers", &Slider::wholeNumbers);
    t.Field("value", &Slider::value_);
  }
};
}  // namespace zen

ZEN_REGISTER(zen::Slider, "Slider") { zen::SliderFields::Fill(t); }

namespace zen {

float Slider::Clamp(float v) const {
  // std::clamp needs ordered limits, and minValue may be the larger one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through the clamp, and since it equals nothing, Set would take it for a change.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
  float clamped = Clamp(v);
  // Compared after clamping, so dragging on past an end raises nothing.
  if (clamped == value_) return;
  value_ = clamped;
  UpdateVisual();
  if (notify) onValueChanged.Raise(value_);
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::UpdateDrag(const Vec2& screen) {
  RectTransform* area = nullptr;
  if (RectTransform* h = handleRect.get()) area = h->parentRect();
  if (!area)
    if (RectTransform* f = fillRect.get()) area = f->parentRect();
  if (!area) area = &RequireRectTransform(*this);
  RectGeometry g = area->geometry();
  Vec2 local = g.ToLocal(screen);
  const int a = axis();
  float start = a == 0 ? g.rect.x : g.rect.y, length = a == 0 ? g.rect.width : g.rect.height;
  if (length == 0) return;
  float t = std::clamp((local[a] - start) / length, 0.0f, 1.0f);
  // From right to left, a press a quarter of the way from the left gives 0.75.
  SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnUIPointerDown(PointerEventData& e) {
  Selectable::OnUIPointerDown(e);
  if (IsInteractable()) UpdateDrag(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) UpdateDrag(e.position);
}

Rect Slider::FocusBounds() {
  Rect r = Selectable::FocusBounds();
  if (!handleRect || !handleRect->gameObject().activeInHierarchy()) return r;
  const Rect h = handleRect->screenRect();
  const float x = std::min(r.x, h.x), y = std::min(r.y, h.y);
  return {x, y, std::max(r.xMax(), h.xMax()) - x, std::max(r.yMax(), h.yMax()) - y};
}

void Slider::UpdateVisual() {
  Selectable::UpdateVisual();
  const int a = axis();
  const float n = normalizedValue();
  auto setAnchors = [a](RectTransform& rt, float lo, float hi) {
    Vec2 min = rt.anchorMin(), max = rt.anchorMax();
    min[a] = lo;
    max[a] = hi;
    rt.SetAnchorMin(min);
    rt.SetAnchorMax(max);
  };
  // Reversed at 0.25, the fill spans 0.75 to 1.
  if (RectTransform* f = fillRect.get()) setAnchors(*f, reversed() ? 1.0f - n : 0.0f, reversed() ? 1.0f : n);
  if (RectTransform* h = handleRect.get()) {
    float at = reversed() ? 1.0f - n : n;
    // Equal anchors pin the handle to one point of the axis.
    setAnchors(*h, at, at);
  }
}

void Slider::OnCreate() {
  Selectable::OnCreate();
  // Bypasses Set, so creation raises no event.
  value_ = Clamp(value_);
  UpdateVisual();
}

}  // namespace zen
