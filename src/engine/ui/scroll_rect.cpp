// Scroll view movement.
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

// Moves a content rectangle inside a view by changing its anchored position. Drags, the wheel and
// ScrollIntoView refresh view_ and content_ through UpdateBounds, work out a wanted position and
// ask CalculateOffset how far that lies past an edge. Tick springs or glides the content while no
// drag is on, measures the velocity while one is, and raises onValueChanged when the bounds or the
// position differ from those it last stored. Both bounds are in the view's local units and must be
// fresh before an offset is taken from them.
ZEN_REGISTER(zen::ScrollRect, "ScrollRect") {
  t.Field("content", &zen::ScrollRect::content);
  t.Field("viewport", &zen::ScrollRect::viewport);
  t.Field("horizontal", &zen::ScrollRect::horizontal);
  t.Field("vertical", &zen::ScrollRect::vertical);
  t.Field("movementType", &zen::ScrollRect::movementType);
  t.Field("elasticity", &zen::ScrollRect::elasticity);
  t.Field("inertia", &zen::ScrollRect::inertia);
  t.Field("decelerationRate", &zen::ScrollRect::decelerationRate);
  t.Field("scrollSensitivity", &zen::ScrollRect::scrollSensitivity);
}

namespace zen {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the smoothing time is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x) and stays within 0..1 for x >= 0, so a long frame cannot blow the spring
  // up. With smoothTime 0.1 and dt 0.05, omega is 20, x is 1 and decay is 1 / 2.715, about 0.368.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0.0f) == (out > target)) {  // never overshoot the target
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

namespace {
// How far a drag beyond an edge moves the content: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  // Guards the division below; without a view the overshoot comes back whole, so the drag meets no
  // resistance.
  if (viewSize <= 0) return overStretching;
  // Nears viewSize without reaching it: 100 units past the edge of a 200 unit view give (1 - 1 /
  // 1.275) * 200, about 43.
  return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}
}  // namespace

RectTransform* ScrollRect::viewRect() {
  if (RectTransform* v = viewport.get()) return v;
  return &RequireRectTransform(*this);
}

void ScrollRect::UpdateBounds() {
  RectGeometry vg = viewRect()->geometry();
  view_ = {{vg.rect.x, vg.rect.y}, {vg.rect.xMax(), vg.rect.yMax()}};
  RectTransform* c = content.get();
  if (!c) {
    // Equal bounds make the offset zero and the normalised position (0, 0).
    content_ = view_;
    return;
  }
  Rect screen = c->screenRect();
  Vec2 a = vg.ToLocal({screen.x, screen.y}), b = vg.ToLocal({screen.xMax(), screen.yMax()});
  // Sorts the corners again, in case the conversion to local units swaps them.
  Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  Vec2 size = hi - lo, center = (lo + hi) * 0.5f;
  // Content smaller than the view behaves as if it filled it, placed by its pivot.
  Vec2 viewSize = view_.size();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = viewSize[axis] - size[axis];
    if (excess > 0) {
      // The added size goes to the side away from the pivot. A view of 0..300 with content at
      // 200..300 and pivot 1 has an excess of 200: the centre moves from 250 to 150 and the bounds
      // become 0..300, the upper edge staying put.
      center[axis] -= excess * (c->pivot()[axis] - 0.5f);
      size[axis] = viewSize[axis];
    }
  }
  content_ = {center - size * 0.5f, center + size * 0.5f};
}

ScrollRect::Bounds ScrollRect::viewBounds() {
  UpdateBounds();
  return view_;
}

ScrollRect::Bounds ScrollRect::contentBounds() {
  UpdateBounds();
  return content_;
}

// Returns the shift that brings the content back to the edges after a move by delta, zero on an
// axis that does not scroll. It reads the stored bounds, so UpdateBounds must have run since the
// content last moved.
Vec2 ScrollRect::CalculateOffset(const Vec2& delta) const {
  Vec2 offset{0, 0};
  if (movementType == MovementType::Unrestricted) return offset;
  Vec2 lo = content_.min + delta, hi = content_.max + delta;
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    // UpdateBounds makes the content at least as large as the view, so a gap can open at one end
    // at a time. View 0..100 and content -50..150 moved by 70 give 20..220 and an offset of -20.
    if (lo[axis] > view_.min[axis])
      offset[axis] = view_.min[axis] - lo[axis];
    else if (hi[axis] < view_.max[axis])
      offset[axis] = view_.max[axis] - hi[axis];
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  RectTransform* c = content.get();
  if (!c) return;
  // An axis that does not scroll keeps its present coordinate, whatever the caller worked out.
  if (!horizontal) position.x = c->anchoredPosition().x;
  if (!vertical) position.y = c->anchoredPosition().y;
  if (position != c->anchoredPosition()) {
    c->SetAnchoredPosition(position);
    // The move made content_ stale, and Tick compares it right after this call.
    UpdateBounds();
  }
}

float ScrollRect::NormalizedOnAxis(int axis) {
  UpdateBounds();
  float contentSize = content_.size()[axis], viewSize = view_.size()[axis];
  // Content that fits has nothing hidden, and the division below would be by zero, so the answer
  // is one end or the other.
  if (contentSize <= viewSize) return view_.min[axis] > content_.min[axis] ? 1.0f : 0.0f;
  return (view_.min[axis] - content_.min[axis]) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedOnAxis(float value, int axis) {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  float hidden = content_.size()[axis] - view_.size()[axis];
  // The inverse of NormalizedOnAxis: view 0..100, content -50..150 and value 1 hide 100 units, so
  // the content's low edge must go to -100 and the position drops by 50. The value is not clamped
  // here.
  float contentMin = view_.min[axis] - value * hidden;
  Vec2 position = c->anchoredPosition();
  float target = position[axis] + contentMin - content_.min[axis];
  if (std::fabs(position[axis] - target) > 0.01f) {
    position[axis] = target;
    c->SetAnchoredPosition(position);
    velocity[axis] = 0;
    UpdateBounds();
  }
}

Vec2 ScrollRect::normalizedPosition() { return {NormalizedOnAxis(0), NormalizedOnAxis(1)}; }

void ScrollRect::SetNormalizedPosition(const Vec2& value) {
  SetNormalizedOnAxis(value.x, 0);
  SetNormalizedOnAxis(value.y, 1);
}

void ScrollRect::ScrollIntoView(RectTransform& target, float margin) {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  RectGeometry vg = viewRect()->geometry();
  Rect screen = target.screenRect();
  // The margin is in screen pixels, so it is added before the conversion to view units.
  screen = {screen.x - margin, screen.y - margin, screen.width + 2 * margin, screen.height + 2 * margin};
  Vec2 a = vg.ToLocal({screen.x, screen.y}), b = vg.ToLocal({screen.xMax(), screen.yMax()});
  Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
  Vec2 shift{0, 0};
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    if (hi[axis] > view_.max[axis]) shift[axis] = view_.max[axis] - hi[axis];
    // Checked after the high edge, so the low edge wins when the target is larger than the view.
    // For view 0..100 and target 80..230 the first shift of -130 would put the low edge at -50, so
    // the shift becomes -80.
    if (lo[axis] + shift[axis] < view_.min[axis]) shift[axis] = view_.min[axis] - lo[axis];
  }
  if (shift == Vec2(0)) return;
  velocity = {0, 0};
  Vec2 position = c->anchoredPosition() + shift;
  // Showing the target and its margin may ask for more than the content has, so the move stops at
  // the edge.
  if (movementType != MovementType::Unrestricted) position += CalculateOffset(position - c->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content || !isActiveAndEnabled()) return;
  UpdateBounds();
  // From where the press began, so the content follows the finger exactly.
  pointerStartLocal_ = viewRect()->ScreenToLocalPoint(e.pressPosition);
  contentStartPosition_ = content->anchoredPosition();
  // Lets OnDrag act and keeps Tick from gliding against the pointer.
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!dragging_ || !c) return;
  UpdateBounds();
  Vec2 delta = viewRect()->ScreenToLocalPoint(e.position) - pointerStartLocal_;
  // Measured from the start of the drag rather than added up per event, so the rubber resistance
  // does not compound.
  Vec2 position = contentStartPosition_ + delta;
  // content_ describes the content where it is now, so the offset needs the move from the current
  // position, not from the start.
  Vec2 offset = CalculateOffset(position - c->anchoredPosition());
  position += offset;
  // At this point the position is pulled back to the edge; elastic movement lets a reduced part of
  // the overshoot out again.
  if (movementType == MovementType::Elastic) {
    Vec2 viewSize = view_.size();
    for (int axis = 0; axis < 2; ++axis)
      if (offset[axis] != 0) position[axis] -= RubberDelta(offset[axis], viewSize[axis]);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c || !isActiveAndEnabled()) return;
  UpdateBounds();
  Vec2 delta = e.scrollDelta;
  delta.y *= -1;  // the wheel away from the user shows what lies above
  if (vertical && !horizontal) {
    // With one scrolling axis the stronger wheel component drives it, so a sideways wheel also
    // scrolls a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 position = c->anchoredPosition() + delta * scrollSensitivity;
  // The wheel stops at the edge in elastic mode too; the rubber stretch belongs to dragging.
  if (movementType != MovementType::Unrestricted) position += CalculateOffset(position - c->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::Tick(float dt) {
  RectTransform* c = content.get();
  if (!c) return;
  UpdateBounds();
  Vec2 offset = CalculateOffset({0, 0});
  if (!dragging_ && dt > 0 && (offset != Vec2(0) || velocity != Vec2(0))) {
    Vec2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity[axis];
        // The target is recomputed from the present overshoot on each Tick, so the spring heads
        // for the edge even if the content changes size.
        position[axis] = SmoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
        velocity[axis] = std::fabs(speed) < 1 ? 0 : speed;
      } else if (inertia) {
        // Raising to dt makes the slowdown independent of the frame rate: at 0.135, half a second
        // keeps about 0.367 of the speed.
        velocity[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity[axis]) < 1) velocity[axis] = 0;
        position[axis] += velocity[axis] * dt;
      } else {
        velocity[axis] = 0;
      }
    }
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia && dt > 0 && hasPrev_) {
    // prevPosition_ still holds the last stored position here, so this must come before the block
    // that overwrites it.
    Vec2 now = (c->anchoredPosition() - prevPosition_) / dt;
    // Smooths out jerky pointer input: a 0.02 s frame takes a fifth of the new speed, one of 0.1 s
    // or longer takes it whole.
    velocity = velocity + (now - velocity) * std::min(1.0f, dt * 10);
  }
  if (!hasPrev_ || view_ != prevView_ || content_ != prevContent_ || c->anchoredPosition() != prevPosition_) {
    // The new state is stored before the event, so a handler that moves the content is noticed on
    // the next Tick.
    hasPrev_ = true;
    prevView_ = view_;
    prevContent_ = content_;
    prevPosition_ = c->anchoredPosition();
    onValueChanged.Raise(normalizedPosition());
  }
}

void ScrollRect::OnCreate() { RequireRectTransform(*this); }
void ScrollRect::OnEnable() { UIRegistry::Add(UIParts().scrollRects, this); }
void ScrollRect::OnDisable() {
  UIRegistry::Remove(UIParts().scrollRects, this);
  // Dropping the drag and the speed keeps the view from resuming either when it is enabled again.
  dragging_ = false;
  velocity = {0, 0};
}

}  // namespace zen
