// The UI layer of an engine: routes the pointer to the topmost UI element under it (and
// claims presses that land on controls, so they never reach the game's touch steering),
// lays canvases out, moves scroll views and draws every canvas through the 2D list.
//
// Pointer events: the topmost graphic that is a raycast target is hit; each event goes to
// the first component from it up through its ancestors that handles that event. A press
// that starts dragging a drag handler (a scroll view) cancels the press of a control inside
// it. Draw order: root canvases (and nested ones with overrideSorting) by sortingOrder,
// each in hierarchy order, parents before children. Each layer keeps its entries and its
// quads until the version of its root canvas moves on, so an unchanged canvas costs a copy;
// a graphic whose look alone changed is drawn again in place.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/draw2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace zen {

class Canvas;

class UISystem final : public Subsystem {
 public:
  explicit UISystem(Engine& engine) : engine_(engine) {}
  // The UI layer of the current engine, or null when it was left out.
  static UISystem* Current();

  void BeginFrame() override;
  void LateFrame() override;
  void Render() override;
  void BeforeSceneUnload() override;

  // Where BeginFrame reads the pointer (the input layer's raw pointer by default).
  void SetPointerSource(std::function<PointerState()> pointer, std::function<Vec2()> scroll = {});
  // Handles one pointer sample now; returns whether the UI holds the current press.
  bool ProcessPointer(const PointerState& pointer, const Vec2& scrollDelta = {0, 0});
  bool pointerClaimed() const { return claimed_; }
  float dragThreshold = 10.0f;  // pixels before a press becomes a drag

  struct Entry {
    Graphic* graphic;
    RectGeometry geometry;
    bool clipped;
    Rect clip;
  };
  // Every graphic to draw now, in draw order (pointers valid until the hierarchy changes);
  // rebuilds the layers whose canvases changed.
  const std::vector<Entry>& BuildDrawList();
  // Times a layer's entries and quads were built anew, and times only some of its graphics
  // were drawn again (for tests and benchmarks).
  int layerBuilds() const { return layerBuilds_; }
  int layerRedraws() const { return layerRedraws_; }
  // The topmost raycast target at a screen point; null when none.
  Graphic* Raycast(const Vec2& screen);
  // The sorting order of the highest layer with a raycast target over the whole screen (a
  // modal shade): the pointer reaches nothing in the layers beneath it. INT_MIN when none.
  int ModalLayerOrder();
  // The first component from `hit` up that handles any of `events`.
  static Component* FindHandler(Graphic* hit, unsigned events);

  // Lays out every active root canvas.
  static void LayoutAll();
  // Applies control state to graphics (tints, toggle check marks).
  static void UpdateVisuals();
  // Submits every canvas to `out`.
  void Draw(Draw2D& out);

 private:
  struct Press {
    bool active = false;
    Ref<Component> press;  // receives up and click
    Ref<Component> drag;
    bool dragging = false;
    PointerEventData data;
  };
  // Handlers may destroy what was hit, so the hit is held weakly across their calls.
  void BeginPress(const Ref<Graphic>& hit, const Vec2& pos);
  void MovePress(const Vec2& pos);
  void EndPress(const Ref<Graphic>& hit, const Vec2& pos);
  void UpdateHover(const Ref<Graphic>& hit);
  template <class F>
  void Dispatch(Component* target, const char* what, F&& call);

  struct Layer {
    Ref<Canvas> canvas;
    Canvas* builtRoot = nullptr;  // the root canvas and its versions when last built
    uint64_t builtVersion = 0, builtLook = 0;
    std::vector<Entry> entries;
    std::vector<std::pair<size_t, size_t>> ranges;  // each entry's quads: first, count
    Draw2D quads;
  };
  // Submits one graphic inside its clip rect.
  static void DrawEntry(const Entry& e, Draw2D& out);
  void RebuildLayer(Layer& layer);
  // Draws the graphics whose look changed again and keeps the quads of the others.
  void RedrawChangedGraphics(Layer& layer);

  Engine& engine_;
  std::function<PointerState()> pointerSource_;
  std::function<Vec2()> scrollSource_;
  Press press_;
  Ref<Component> hovered_;
  bool claimed_ = false;
  bool hasLast_ = false;
  Vec2 lastPosition_{0, 0};
  std::vector<Layer> layers_;
  Draw2D spare_;  // the next quads of a layer being redrawn
  std::vector<Entry> entries_;
  int layerBuilds_ = 0;
  int layerRedraws_ = 0;
};

}  // namespace zen
