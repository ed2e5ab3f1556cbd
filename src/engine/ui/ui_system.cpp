// Pointer routing, per-frame layout and drawing of the UI.
#include "engine/ui/ui_system.h"

#include <algorithm>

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

void RegisterUiSubsystem() {
  RegisterSubsystem(
      {"ui", kUiInputOrder, [](Engine& e, const EngineConfig&) { return std::make_unique<UISystem>(e); }});
}

namespace {

PointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

struct Layer {
  Canvas* canvas;
  int order;
};

void Visit(RectTransform& rt, const RectGeometry& g, bool clipped, Rect clip, bool layerRoot,
           std::vector<UISystem::Entry>& out) {
  SceneObject& go = rt.gameObject();
  if (!go.activeInHierarchy()) return;
  if (!layerRoot)
    if (auto* c = go.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
  if (auto* graphic = go.GetComponent<Graphic>(); graphic && graphic->enabled())
    out.push_back({graphic, g, clipped, clip});
  if (auto* mask = go.GetComponent<RectMask>(); mask && mask->enabled()) {
    Rect own = g.ScreenRect();
    clip = clipped ? Rect::Intersect(clip, own) : own;
    clipped = true;
  }
  for (Transform* child : rt.transform().children())
    if (auto* crt = child->gameObject().GetComponent<RectTransform>())
      Visit(*crt, crt->ChildGeometry(g), clipped, clip, false, out);
}
}  // namespace

UISystem* UISystem::Current() { return Engine::Current().Get<UISystem>(); }

// ---- drawing list ---------------------------------------------------------------------------

const std::vector<UISystem::Entry>& UISystem::BuildDrawList() {
  entries_.clear();
  std::vector<Layer> layers;
  for (Canvas* c : UIRegistry::Live(UIParts().canvases)) {
    if (!c->enabled() || !c->gameObject().activeInHierarchy()) continue;
    if (c->isRootCanvas())
      layers.push_back({c, c->sortingOrder});
    else if (c->overrideSorting)
      layers.push_back({c, c->sortingOrder});
  }
  std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
  for (const Layer& layer : layers) {
    RectTransform& rt = RequireRectTransform(*layer.canvas);
    Visit(rt, rt.geometry(), false, {}, true, entries_);
  }
  return entries_;
}

Graphic* UISystem::Raycast(const Vec2& screen) {
  const auto& entries = BuildDrawList();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->graphic->raycastTarget) continue;
    if (!it->geometry.ScreenRect().Contains(screen)) continue;
    if (it->clipped && !it->clip.Contains(screen)) continue;
    return it->graphic;
  }
  return nullptr;
}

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
  for (const Entry& e : BuildDrawList()) {
    if (e.clipped) {
      if (e.clip.width <= 0 || e.clip.height <= 0) continue;
      out.PushClip(e.clip);
    }
    e.graphic->Draw(out, e.geometry);
    if (e.clipped) out.PopClip();
  }
}

// ---- frame hooks ----------------------------------------------------------------------------

void UISystem::SetPointerSource(std::function<PointerState()> pointer, std::function<Vec2()> scroll) {
  pointerSource_ = std::move(pointer);
  scrollSource_ = std::move(scroll);
}

void UISystem::BeginFrame() {
  PointerState p = pointerSource_ ? pointerSource_() : Input::rawPointer();
  Vec2 scroll = scrollSource_ ? scrollSource_() : (pointerSource_ ? Vec2(0) : Input::scrollDelta());
  bool wasClaimed = claimed_;
  bool claimed = ProcessPointer(p, scroll);
  if (claimed != wasClaimed || (claimed && p.pressed)) Input::SetPointerClaimed(claimed);
}

void UISystem::LayoutAll() {
  for (Canvas* c : UIRegistry::Live(UIParts().canvases))
    if (c->isRootCanvas() && c->gameObject().activeInHierarchy())
      LayoutRebuilder::ForceRebuildLayoutImmediate(RequireRectTransform(*c));
}

void UISystem::UpdateVisuals() {
  for (Selectable* s : UIRegistry::Live(UIParts().selectables)) s->UpdateVisual();
}

void UISystem::LateFrame() {
  LayoutAll();
  const float dt = engine_.unscaledDeltaTime();
  for (ScrollRect* s : UIRegistry::Live(UIParts().scrollRects))
    if (s->isActiveAndEnabled()) s->Tick(dt);
  UpdateVisuals();
}

void UISystem::Render() { Draw(Draw2D::Current()); }

void UISystem::BeforeSceneUnload() {
  press_ = {};
  hovered_.reset();
}

// ---- pointer routing ------------------------------------------------------------------------

template <class F>
void UISystem::Dispatch(Component* target, const char* what, F&& call) {
  PointerHandler* h = AsHandler(target);
  if (!h) return;
  CallSafely("ui", *target, what, [&] { call(*h); });
}

bool UISystem::ProcessPointer(const PointerState& p, const Vec2& scrollDelta) {
  const Vec2 pos = p.position;
  const bool moved = !hasLast_ || pos != lastPosition_;
  const bool scrolled = scrollDelta != Vec2(0);
  Ref<Graphic> hit;
  const bool needHit = p.pressed || p.released || moved || scrolled || (press_.active && !p.held);
  if (needHit) {
    hit = Raycast(pos);
    UpdateHover(hit);
  }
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
  if (drag && !press_.dragging && glm::length(pos - data.pressPosition) >= dragThreshold * Screen::dpiScale()) {
    press_.dragging = data.dragging = true;
    Dispatch(drag, "OnBeginDrag", [&](PointerHandler& h) { h.OnBeginDrag(data); });
    if (Component* press = press_.press.get(); press && press != drag) {
      Dispatch(press, "OnPointerUp", [&](PointerHandler& h) { h.OnUIPointerUp(data); });
      press_.press.reset();
    }
    data.eligibleForClick = false;
  }
  if (press_.dragging && data.delta != Vec2(0))
    if (Component* d = press_.drag.get()) Dispatch(d, "OnDrag", [&](PointerHandler& h) { h.OnDrag(data); });
}

void UISystem::EndPress(const Ref<Graphic>& hit, const Vec2& pos) {
  Press press = std::move(press_);
  press_ = {};
  press.data.position = pos;
  if (Component* target = press.press.get()) {
    Dispatch(target, "OnPointerUp", [&](PointerHandler& h) { h.OnUIPointerUp(press.data); });
    if (press.data.eligibleForClick && press.press && target == FindHandler(hit.get(), PointerHandler::kClick))
      Dispatch(target, "OnPointerClick", [&](PointerHandler& h) { h.OnUIPointerClick(press.data); });
  }
  if (press.dragging)
    if (Component* d = press.drag.get()) Dispatch(d, "OnEndDrag", [&](PointerHandler& h) { h.OnEndDrag(press.data); });
}

}  // namespace zen
