// Pointer routing, per-frame layout and drawing of the UI.
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <limits>
#include <span>

#include "engine/core/log.h"
#include "engine/core/safe_call.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/registration.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace zen {

// Routes pointer samples to UI components, lays canvases out and draws them from cached layers.
// BeginFrame turns one pointer sample into hover, press, drag, click and scroll calls; LateFrame
// lays out, ticks scroll views and applies control state; Render submits the quads. Hit testing
// and drawing both start with BuildDrawList, which brings stale layers up to date, so a pointer is
// tested against the same geometry that is drawn. The press and the hovered component are kept
// between samples as weak references, because handlers may destroy their targets.
void RegisterUiSubsystem() {
  RegisterSubsystem(
      {"ui", kUiInputOrder, [](Engine& e, const EngineConfig&) { return std::make_unique<UISystem>(e); }});
}

namespace {

PointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// Walks depth first and adds an object's graphic before its children, which gives back-to-front
// order. The clip is passed by value, so a mask affects its own subtree and not its siblings.
void Visit(RectTransform& rt, const RectGeometry& g, bool clipped, Rect clip, bool layerRoot,
           std::vector<UISystem::Entry>& out) {
  SceneObject& go = rt.gameObject();
  if (!go.activeInHierarchy()) return;
  // A nested canvas with overrideSorting forms its own layer, so the parent's walk stops there.
  // The layer's own canvas is exempt, or its walk would end at once.
  if (!layerRoot)
    if (auto* c = go.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
  if (auto* graphic = go.GetComponent<Graphic>(); graphic && graphic->enabled())
    out.push_back({graphic, g, clipped, clip});
  // Handled after the object's own graphic was added, so a mask clips its descendants but not that
  // graphic. Nested masks intersect: a clip with x 0 and width 100 and a mask with x 50 and width
  // 100 leave x 50 and width 50.
  if (auto* mask = go.GetComponent<RectMask>(); mask && mask->enabled()) {
    Rect own = g.ScreenRect();
    clip = clipped ? Rect::Intersect(clip, own) : own;
    clipped = true;
  }
  // A child without a RectTransform is skipped together with everything below it.
  for (Transform* child : rt.transform().children())
    if (auto* crt = child->gameObject().GetComponent<RectTransform>())
      Visit(*crt, crt->ChildGeometry(g), clipped, clip, false, out);
}
}  // namespace

UISystem* UISystem::Current() { return Engine::Current().Get<UISystem>(); }

// ---- drawing list ---------------------------------------------------------------------------

const std::vector<UISystem::Entry>& UISystem::BuildDrawList() {
  struct Order {
    Canvas* canvas;
    int order;
  };
  std::vector<Order> order;
  for (Canvas* c : UIRegistry::Live(UIParts().canvases)) {
    if (!c->enabled() || !c->gameObject().activeInHierarchy()) continue;
    if (c->isRootCanvas() || c->overrideSorting) order.push_back({c, c->sortingOrder});
  }
  // The stable sort leaves canvases of equal sortingOrder in registry order, so ties do not flip
  // between frames.
  std::stable_sort(order.begin(), order.end(), [](const Order& a, const Order& b) { return a.order < b.order; });
  // Compares the sequence of canvases, not the order values: going from orders 0 and 5 to 0 and 9
  // keeps both layers as they are.
  bool same = order.size() == layers_.size();
  for (size_t i = 0; same && i < order.size(); ++i) same = layers_[i].canvas.get() == order[i].canvas;
  if (!same) {
    // A layer came, went or moved: a nested canvas may have left or joined its parent's
    // layer, so every layer is built again.
    layers_.clear();
    layers_.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) layers_[i].canvas = order[i].canvas;
  }
  bool rebuilt = !same;
  for (Layer& layer : layers_) {
    Canvas* root = layer.canvas->rootCanvas();
    // Runs before the version is compared, so a version change it causes is picked up in this same
    // call.
    root->CheckRootGeometry();
    if (layer.builtRoot == root && layer.builtVersion == root->version()) {
      // The version still matches here, so entries and geometry hold and only quads can be out of
      // date. That is why this path leaves the flat list alone.
      if (layer.builtLook != root->lookVersion()) RedrawChangedGraphics(layer);
      layer.builtLook = root->lookVersion();
      continue;
    }
    RebuildLayer(layer);
    layer.builtRoot = root;
    layer.builtVersion = root->version();
    layer.builtLook = root->lookVersion();
    rebuilt = true;
  }
  // The flat list joins the layers' entries from lowest to highest for Raycast; Draw uses the
  // layers' quads instead.
  if (rebuilt) {
    entries_.clear();
    for (const Layer& layer : layers_) entries_.insert(entries_.end(), layer.entries.begin(), layer.entries.end());
  }
  return entries_;
}

void UISystem::DrawEntry(const Entry& e, Draw2D& out) {
  e.graphic->lookChanged_ = false;  // a graphic drawn is up to date
  if (e.clipped) {
    // Returns before PushClip, so pushes and pops stay balanced; the entry simply ends up with no
    // quads.
    if (e.clip.width <= 0 || e.clip.height <= 0) return;
    out.PushClip(e.clip);
  }
  e.graphic->Draw(out, e.geometry);
  if (e.clipped) out.PopClip();
}

// Leaves one range per entry, in entry order. Entries that submit 4, 0 and 6 quads get the ranges
// (0, 4), (4, 0) and (4, 6), which RedrawChangedGraphics needs to find each entry's old quads.
void UISystem::RebuildLayer(Layer& layer) {
  ++layerBuilds_;
  layer.entries.clear();
  RectTransform& rt = RequireRectTransform(*layer.canvas);
  Visit(rt, rt.geometry(), false, {}, true, layer.entries);
  layer.quads.Clear();
  layer.ranges.clear();
  for (const Entry& e : layer.entries) {
    const size_t first = layer.quads.quads().size();
    DrawEntry(e, layer.quads);
    layer.ranges.emplace_back(first, layer.quads.quads().size() - first);
  }
}

// Assembles the whole layer anew in the spare list, since a changed graphic may submit a different
// number of quads. If the first entry grows from 4 to 7 quads, a following range (4, 6) becomes
// (7, 6).
void UISystem::RedrawChangedGraphics(Layer& layer) {
  ++layerRedraws_;
  spare_.Clear();
  const std::vector<Quad2D>& kept = layer.quads.quads();
  for (size_t i = 0; i < layer.entries.size(); ++i) {
    const Entry& e = layer.entries[i];
    auto& [first, count] = layer.ranges[i];
    const size_t now = spare_.quads().size();
    if (e.graphic->lookChanged_)
      DrawEntry(e, spare_);
    else
      spare_.DrawQuads(std::span<const Quad2D>(kept).subspan(first, count));
    // Written only after the old range has been used to copy from the kept quads.
    first = now;
    count = spare_.quads().size() - now;
  }
  // The old list becomes the spare one and is cleared at the next redraw.
  std::swap(layer.quads, spare_);
}

Graphic* UISystem::Raycast(const Vec2& screen) {
  const auto& entries = BuildDrawList();
  // Goes backwards through the draw order, so the first match is the one drawn on top. A part
  // hidden by a mask cannot be hit.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->graphic->raycastTarget) continue;
    if (!it->geometry.ScreenRect().Contains(screen)) continue;
    if (it->clipped && !it->clip.Contains(screen)) continue;
    return it->graphic;
  }
  return nullptr;
}

int UISystem::ModalLayerOrder() {
  BuildDrawList();
  const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
    for (const Entry& e : layer->entries) {
      if (!e.graphic->raycastTarget) continue;
      const Rect hit = e.clipped ? Rect::Intersect(e.geometry.ScreenRect(), e.clip) : e.geometry.ScreenRect();
      // The visible part must cover the screen: on 1920 by 1080, a shade clipped to a height of
      // 1000 does not count.
      if (hit.x <= screen.x && hit.y <= screen.y && hit.xMax() >= screen.xMax() && hit.yMax() >= screen.yMax())
        return layer->canvas->sortingOrder;
    }
  }
  return std::numeric_limits<int>::min();
}

// Starts with the components on the hit object itself. One shared bit in the mask is enough, and
// disabled components are passed over in favour of ones further up.
Component* UISystem::FindHandler(Graphic* hit, unsigned events) {
  if (!hit) return nullptr;
  for (Transform* t = &hit->transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components()) {
      PointerHandler* h = AsHandler(c.get());
      if (h && c->enabled() && (h->HandledPointerEvents() & events)) return c.get();
    }
  return nullptr;
}

void UISystem::Draw(Draw2D& out) {
  BuildDrawList();
  for (const Layer& layer : layers_) out.DrawQuads(layer.quads.quads());
}

// ---- frame hooks ----------------------------------------------------------------------------

void UISystem::SetPointerSource(std::function<PointerState()> pointer, std::function<Vec2()> scroll) {
  pointerSource_ = std::move(pointer);
  scrollSource_ = std::move(scroll);
}

void UISystem::BeginFrame() {
  PointerState p = pointerSource_ ? pointerSource_() : Input::rawPointer();
  // A custom pointer without a scroll source gets zero scroll, so the real wheel does not mix with
  // a substituted pointer.
  Vec2 scroll = scrollSource_ ? scrollSource_() : (pointerSource_ ? Vec2(0) : Input::scrollDelta());
  bool wasClaimed = claimed_;
  bool claimed = ProcessPointer(p, scroll);
  // A new press is reported even when the claim was already true, as when it begins in the sample
  // right after a claimed release.
  if (claimed != wasClaimed || (claimed && p.pressed)) Input::SetPointerClaimed(claimed);
}

void UISystem::LayoutAll() {
  for (Canvas* c : UIRegistry::Live(UIParts().canvases))
    if (c->isRootCanvas() && c->gameObject().activeInHierarchy()) c->UpdateLayout();
}

void UISystem::UpdateVisuals() {
  for (Selectable* s : UIRegistry::Live(UIParts().selectables)) s->UpdateVisual();
}

void UISystem::LateFrame() {
  // Layout comes first, so scroll views tick against this frame's sizes, and control state is
  // applied after both.
  LayoutAll();
  const float dt = engine_.unscaledDeltaTime();
  for (ScrollRect* s : UIRegistry::Live(UIParts().scrollRects))
    if (s->isActiveAndEnabled()) s->Tick(dt);
  UpdateVisuals();
}

void UISystem::Render() { Draw(Draw2D::Current()); }

// Entries hold raw graphic pointers, so the cached layers are dropped before the scene's objects
// go.
void UISystem::BeforeSceneUnload() {
  press_ = {};
  hovered_.reset();
  layers_.clear();
  entries_.clear();
}

// ---- pointer routing ------------------------------------------------------------------------

template <class F>
void UISystem::Dispatch(Component* target, const char* what, F&& call) {
  PointerHandler* h = AsHandler(target);
  // Callers may pass FindHandler's result unchecked; null ends here.
  if (!h) return;
  CallSafely("ui", *target, what, [&] { call(*h); });
}

bool UISystem::ProcessPointer(const PointerState& p, const Vec2& scrollDelta) {
  const Vec2 pos = p.position;
  const bool moved = !hasLast_ || pos != lastPosition_;
  const bool scrolled = scrollDelta != Vec2(0);
  Ref<Graphic> hit;
  // Covers every case below that reads the hit: a press, a release, a scroll, and a press that
  // ended without a release being reported. A still pointer costs no raycast.
  const bool needHit = p.pressed || p.released || moved || scrolled || (press_.active && !p.held);
  if (needHit) {
    hit = Raycast(pos);
    UpdateHover(hit);
  }
  // Begin, move and end run in this order within one sample, so a press and release that arrive
  // together still make a click.
  if (p.pressed) BeginPress(hit, pos);
  if (press_.active && (p.held || p.pressed || p.released)) MovePress(pos);
  if (press_.active && (p.released || !p.held)) {
    EndPress(hit, pos);
  } else if (!press_.active && !p.pressed && !p.released) {
    claimed_ = false;  // the claim of a released press lasts its release frame only
  }
  if (scrolled) {
    PointerEventData data;
    data.position = pos;
    data.scrollDelta = scrollDelta;
    Dispatch(FindHandler(hit.get(), PointerHandler::kScroll), "OnScroll", [&](PointerHandler& h) { h.OnScroll(data); });
  }
  hasLast_ = true;
  lastPosition_ = pos;
  return claimed_;
}

void UISystem::UpdateHover(const Ref<Graphic>& hit) {
  Component* now = FindHandler(hit.get(), PointerHandler::kEnterExit);
  // Moving between graphics that share one handler, such as a control's label and background,
  // sends no exit or enter.
  if (now == hovered_.get()) return;
  PointerEventData data;
  data.position = lastPosition_;
  if (Component* old = hovered_.get())
    Dispatch(old, "OnPointerExit", [&](PointerHandler& h) { h.OnUIPointerExit(data); });
  hovered_ = now;
  if (now && hovered_) Dispatch(now, "OnPointerEnter", [&](PointerHandler& h) { h.OnUIPointerEnter(data); });
}

void UISystem::BeginPress(const Ref<Graphic>& hit, const Vec2& pos) {
  press_ = {};
  press_.active = true;
  press_.data.position = press_.data.pressPosition = pos;
  press_.data.eligibleForClick = true;
  Ref<Component> down = FindHandler(hit.get(), PointerHandler::kDown);
  if (down) Dispatch(down.get(), "OnPointerDown", [&](PointerHandler& h) { h.OnUIPointerDown(press_.data); });
  // A component that handles clicks but not downs still becomes the press target, so it receives
  // the up and the click.
  press_.press = down ? down : Ref<Component>(FindHandler(hit.get(), PointerHandler::kClick));
  press_.drag = FindHandler(hit.get(), PointerHandler::kDrag);
  if (Component* drag = press_.drag.get())
    Dispatch(drag, "OnInitializePotentialDrag", [&](PointerHandler& h) { h.OnInitializePotentialDrag(press_.data); });
  // Presses on controls belong to the UI; presses on plain images and labels do not.
  claimed_ = press_.press || press_.drag || FindHandler(hit.get(), ~0u);
}

void UISystem::MovePress(const Vec2& pos) {
  PointerEventData& data = press_.data;
  data.delta = pos - data.position;
  data.position = pos;
  Component* drag = press_.drag.get();
  // Distance is measured from where the press began, so slow movement adds up. With a threshold of
  // 10 and a DPI scale of 2, dragging starts at 20 pixels.
  if (drag && !press_.dragging && glm::length(pos - data.pressPosition) >= dragThreshold * Screen::dpiScale()) {
    press_.dragging = data.dragging = true;
    Dispatch(drag, "OnBeginDrag", [&](PointerHandler& h) { h.OnBeginDrag(data); });
    // A separate press target gets its up now and is forgotten, so EndPress sends it nothing more.
    // When one component has both roles, it keeps the press and gets its up at the end.
    if (Component* press = press_.press.get(); press && press != drag) {
      Dispatch(press, "OnPointerUp", [&](PointerHandler& h) { h.OnUIPointerUp(data); });
      press_.press.reset();
    }
    data.eligibleForClick = false;
  }
  // The drag target is fetched again because OnBeginDrag may have destroyed it.
  if (press_.dragging && data.delta != Vec2(0))
    if (Component* d = press_.drag.get()) Dispatch(d, "OnDrag", [&](PointerHandler& h) { h.OnDrag(data); });
}

void UISystem::EndPress(const Ref<Graphic>& hit, const Vec2& pos) {
  // The press is moved out and the member reset before any handler runs, so handlers find no
  // active press.
  Press press = std::move(press_);
  press_ = {};
  press.data.position = pos;
  if (Component* target = press.press.get()) {
    Dispatch(target, "OnPointerUp", [&](PointerHandler& h) { h.OnUIPointerUp(press.data); });
    // A click needs the target to have survived its up call and to be the click handler under the
    // release point, so sliding off a control before releasing cancels it.
    if (press.data.eligibleForClick && press.press && target == FindHandler(hit.get(), PointerHandler::kClick))
      Dispatch(target, "OnPointerClick", [&](PointerHandler& h) { h.OnUIPointerClick(press.data); });
  }
  if (press.dragging)
    if (Component* d = press.drag.get()) Dispatch(d, "OnEndDrag", [&](PointerHandler& h) { h.OnEndDrag(press.data); });
}

}  // namespace zen
