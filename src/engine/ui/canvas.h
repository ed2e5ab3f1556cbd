// Canvases: the roots of UI hierarchies. A root canvas covers the screen and scales its
// content from a reference resolution (1920x1080 landscape by default), matching the
// screen's width, its height, a blend of both, or whichever keeps all of it on screen. A canvas inside another one only
// groups its subtree; with `overrideSorting` it is drawn (and hit) as a layer of its own.
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace zen {

class Selectable;
class ScrollRect;

// The whole screen as a parent rectangle.
RectGeometry ScreenGeometry();

class Canvas final : public Component {
  ZEN_OBJECT(Canvas, Component)
 public:
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 1.0f;  // 0: match the width, 1: the height (log-blended between)
  // Instead of the blend: the larger scale at which the whole reference area still fits, so
  // a screen narrower (or taller) than the reference cuts nothing off at its sides.
  bool expand = false;
  bool scaleWithScreenSize = true;
  float constantScaleFactor = 1.0f;  // used when not scaling with the screen
  int sortingOrder = 0;              // higher draws later (on top)
  bool overrideSorting = false;      // nested canvases: draw as a separate layer

  bool isRootCanvas() const;
  // The outermost canvas this one belongs to.
  Canvas* rootCanvas();
  float scaleFactor() const;
  // A root canvas's placement: centred on the screen, screen size / scale factor in units.
  RectGeometry RootGeometry() const;

  // Lays out every canvas now and brings the widgets' visuals up to date.
  static void ForceUpdateCanvases();

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
};

// The UI parts of one engine that the UI layer visits every frame.
struct UIRegistry {
  std::vector<Ref<Canvas>> canvases;
  std::vector<Ref<Selectable>> selectables;
  std::vector<Ref<ScrollRect>> scrollRects;

  template <class T>
  static void Add(std::vector<Ref<T>>& list, T* item) {
    for (auto& r : list)
      if (r.get() == item) return;
    list.emplace_back(item);
  }
  template <class T>
  static void Remove(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r.get() == item; });
  }
  template <class T>
  static std::vector<T*> Live(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    std::vector<T*> out;
    out.reserve(list.size());
    for (auto& r : list) out.push_back(r.get());
    return out;
  }
};
// The registry of the current engine.
UIRegistry& UIParts();

}  // namespace zen
