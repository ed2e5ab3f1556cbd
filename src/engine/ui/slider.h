// Slider: a value between a minimum and a maximum, set by pressing or dragging along the
// slider, shown by a fill rectangle and a handle that the slider moves.
#pragma once
#include "engine/ui/selectable.h"

namespace zen {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Selectable {
  ZEN_OBJECT(Slider, Selectable)
 public:
  Ref<RectTransform> fillRect;    // stretched from the start to the value
  Ref<RectTransform> handleRect;  // placed at the value
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamped (and rounded for whole numbers); raises onValueChanged when the value changes.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  unsigned HandledPointerEvents() const override { return Selectable::HandledPointerEvents() | kDrag; }
  void OnUIPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void UpdateVisual() override;
  // The track and the handle, which stands half out of it at either end.
  Rect FocusBounds() override;
  void OnCreate() override;

 private:
  friend struct SliderFields;
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateDrag(const Vec2& screen);
  int axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  }
  bool reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }
  float value_ = 0;
};

}  // namespace zen
