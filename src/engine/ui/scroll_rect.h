// ScrollRect: a scroll view moving its content rectangle inside a viewport by dragging
// (with inertia after release and elastic, clamped or free edges) and by the wheel. The
// normalised position is (0, 0) with the content's bottom-left at the viewport's
// bottom-left and (1, 1) at the far ends; onValueChanged reports it whenever the content
// moves or either rectangle changes. The content is a child of the viewport.
#pragma once
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer.h"
#include "engine/ui/rect_transform.h"

namespace zen {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect final : public Component, public PointerHandler {
  ZEN_OBJECT(ScrollRect, Component)
 public:
  struct Bounds {
    Vec2 min{0, 0}, max{0, 0};
    Vec2 size() const { return max - min; }
    friend bool operator==(const Bounds&, const Bounds&) = default;
  };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // empty: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back from beyond an edge
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the speed kept after one second
  float scrollSensitivity = 40.0f;  // units per wheel step
  Vec2 velocity{0, 0};              // units per second, while gliding
  Event<Vec2> onValueChanged;

  Vec2 normalizedPosition();
  void SetNormalizedPosition(const Vec2& value);
  float horizontalNormalizedPosition() { return NormalizedOnAxis(0); }
  float verticalNormalizedPosition() { return NormalizedOnAxis(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedOnAxis(v, 1); }
  void StopMovement() { velocity = {0, 0}; }
  // Moves the content the least that shows all of `target` (a descendant of the content)
  // and `margin` screen pixels round it, or its start when it is larger than the view;
  // stops any glide.
  void ScrollIntoView(RectTransform& target, float margin = 0);
  bool dragging() const { return dragging_; }

  RectTransform* viewRect();
  // The viewport's and the content's bounds in viewport units (content grown to the view).
  Bounds viewBounds();
  Bounds contentBounds();

  // Glides, springs back and reports changes; called by the UI layer every frame with
  // real time, so scroll views work while the game is paused.
  void Tick(float dt);

  unsigned HandledPointerEvents() const override { return kDrag | kScroll; }
  void OnInitializePotentialDrag(PointerEventData&) override { velocity = {0, 0}; }
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData&) override { dragging_ = false; }
  void OnScroll(PointerEventData& e) override;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float NormalizedOnAxis(int axis);
  void SetNormalizedOnAxis(float value, int axis);
  void UpdateBounds();
  Vec2 CalculateOffset(const Vec2& delta) const;
  void SetContentAnchoredPosition(Vec2 position);

  Bounds view_, content_;
  Bounds prevView_, prevContent_;
  Vec2 prevPosition_{0, 0};
  bool hasPrev_ = false;
  bool dragging_ = false;
  Vec2 pointerStartLocal_{0, 0};
  Vec2 contentStartPosition_{0, 0};
};

// Moves `current` toward `target` like a critically damped spring taking about
// `smoothTime` seconds; `velocity` carries the speed between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

}  // namespace zen
