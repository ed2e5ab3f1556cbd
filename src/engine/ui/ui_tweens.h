// Tweens of UI values: a graphic's colour.
#pragma once
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace zen {

inline Tween TweenColor(Graphic& graphic, const Color& end, float duration) {
  Graphic* g = &graphic;  // used only while the tween's target (this graphic) lives
  return TweenColor(
      graphic, [g] { return g->color(); }, [g](const Color& c) { g->SetColor(c); }, end, duration);
}

}  // namespace zen
