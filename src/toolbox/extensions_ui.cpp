// Scene-object extensions over UI rectangles.
#include "engine/ui/rect_transform.h"
#include "toolbox/extensions.h"

// The shift uses the x scale for both axes, as the rectangle's stored placement expects.
void RuntimeExtensionsTools::SetPivot(zen::RectTransform* rectTransform, const zen::Vec2& pivot) {
  if (!rectTransform) return;
  const zen::Rect r = rectTransform->rect();
  const zen::Vec2 delta = rectTransform->pivot() - pivot;
  const float scale = rectTransform->transform().localScale().x;
  rectTransform->SetPivot(pivot);
  rectTransform->SetAnchoredPosition(rectTransform->anchoredPosition() -
                                     zen::Vec2(delta.x * r.width, delta.y * r.height) * scale);
}
