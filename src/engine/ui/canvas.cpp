// Canvas scaling and the per-engine registry of UI parts.
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_system.h"

// Converts the screen's pixel size into canvas units and keeps a per-engine list of enabled
// canvases. OnEnable and OnDisable maintain that list; ForceUpdateCanvases reads it, lays out the
// active root canvases and then refreshes the visuals. RootGeometry rests on scaleFactor, and both
// read the screen at the moment of the call, so a resized window shows up in the next result.
ZEN_REGISTER(zen::Canvas, "Canvas") {
  t.Field("referenceResolution", &zen::Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &zen::Canvas::matchWidthOrHeight);
  t.Field("expand", &zen::Canvas::expand);
  t.Field("scaleWithScreenSize", &zen::Canvas::scaleWithScreenSize);
  t.Field("constantScaleFactor", &zen::Canvas::constantScaleFactor);
  t.Field("sortingOrder", &zen::Canvas::sortingOrder);
  t.Field("overrideSorting", &zen::Canvas::overrideSorting);
}

namespace zen {

UIRegistry& UIParts() { return Engine::Current().Service<UIRegistry>(); }

RectGeometry ScreenGeometry() {
  RectGeometry g;
  g.rect = {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  return g;
}

bool Canvas::isRootCanvas() const {
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (p->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* p = transform().parent(); p; p = p->parent())
    if (auto* c = p->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

float Canvas::scaleFactor() const {
  if (!scaleWithScreenSize) return constantScaleFactor > 0 ? constantScaleFactor : 1.0f;
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  // RootGeometry divides by this result, so a zero-sized screen or reference falls back to 1
  // instead of giving a zero or infinite scale.
  if (w <= 0 || h <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  if (expand) return std::min(w / referenceResolution.x, h / referenceResolution.y);
  // Blending in log space keeps a 2x larger screen at 2x scale whatever the blend.
  float logW = std::log2(w / referenceResolution.x), logH = std::log2(h / referenceResolution.y);
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // For a 3840x1080 screen, a 1920x1080 reference and a match of 0.5, logW is 1 and logH is 0,
  // giving 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * match);
}

RectGeometry Canvas::RootGeometry() const {
  float s = scaleFactor();
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  RectGeometry g;
  g.origin = {w * 0.5f, h * 0.5f};
  g.scale = {s, s};
  // Units, with the origin at the centre: 1280x720 pixels at scale 2/3 become {-960, -540, 1920,
  // 1080}.
  g.rect = {-w / (2 * s), -h / (2 * s), w / s, h / s};
  return g;
}

void Canvas::ForceUpdateCanvases() {
  // Nested canvases are skipped because the rebuild recurses down from their root. Visuals come
  // last, as they depend on the finished rectangles.
  for (Canvas* c : UIRegistry::Live(UIParts().canvases))
    if (c->isRootCanvas() && c->gameObject().activeInHierarchy())
      LayoutRebuilder::ForceRebuildLayoutImmediate(RequireRectTransform(*c));
  UISystem::UpdateVisuals();
}

void Canvas::OnCreate() { RequireRectTransform(*this); }
void Canvas::OnEnable() { UIRegistry::Add(UIParts().canvases, this); }
void Canvas::OnDisable() { UIRegistry::Remove(UIParts().canvases, this); }

}  // namespace zen
