// Focus navigation of the UI by keys and gamepad.
#include "engine/ui/navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/actions.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/registration.h"
#include "engine/render/draw2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_system.h"

namespace zen {

void RegisterUiNavigationSubsystem() {
  RegisterSubsystem(
      {"ui.navigation", kUiNavigationOrder,
       [](Engine& e, const EngineConfig&) -> std::unique_ptr<Subsystem> { return std::make_unique<UINavigation>(e); }});
}

namespace {

Vec2 Centre(const Selectable& s) {
  Rect r = RequireRectTransform(const_cast<Selectable&>(s)).screenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// The sorting order of the layer `s` is drawn in: its nearest canvas that sorts itself.
int LayerOrder(Selectable& s) {
  for (Transform* t = &s.transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>();
        c && c->enabled() && (c->isRootCanvas() || c->overrideSorting))
      return c->sortingOrder;
  return std::numeric_limits<int>::min();
}

// Keeps `target`, with `margin` screen pixels round it for the focus frame, inside the view
// of every scroll view whose content holds it.
void ScrollIntoView(Selectable& target, float margin) {
  for (Transform* t = target.transform().parent(); t; t = t->parent()) {
    auto* scroll = t->gameObject().GetComponent<ScrollRect>();
    if (scroll && scroll->isActiveAndEnabled()) scroll->ScrollIntoView(RequireRectTransform(target), margin);
  }
}

void Press(Selectable& s) {
  if (!s.IsInteractable()) return;
  if (auto* button = dynamic_cast<Button*>(&s))
    button->Press();
  else if (auto* toggle = dynamic_cast<Toggle*>(&s))
    toggle->SetIsOn(!toggle->isOn());
}
}  // namespace

UINavigation* UINavigation::Current() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Get<UINavigation>() : nullptr;
}

std::vector<Selectable*> UINavigation::Candidates() const {
  std::vector<std::pair<Selectable*, int>> all;
  int top = std::numeric_limits<int>::min();
  // Under a modal shade the pointer reaches nothing, and neither do the keys, even while
  // the shade's own layer has no control to offer yet (an ad before it may be closed).
  UISystem* ui = engine_.Get<UISystem>();
  const int modal = ui ? ui->ModalLayerOrder() : std::numeric_limits<int>::min();
  for (Selectable* s : UIRegistry::Live(UIParts().selectables)) {
    if (!s->navigable || !s->IsInteractable()) continue;
    int order = LayerOrder(*s);
    if (order < modal) continue;
    top = std::max(top, order);
    all.emplace_back(s, order);
  }
  std::vector<Selectable*> out;
  for (auto& [s, order] : all)
    if (order == top) out.push_back(s);
  std::stable_sort(out.begin(), out.end(), [](Selectable* a, Selectable* b) {
    Vec2 ca = Centre(*a), cb = Centre(*b);
    if (std::abs(ca.y - cb.y) > 1.0f) return ca.y > cb.y;  // y up: the top row first
    return ca.x < cb.x;
  });
  return out;
}

void UINavigation::SetFocus(Selectable* s, bool show) {
  focus_ = s;
  if (s && (history_.empty() || history_.back().get() != s)) {
    if (history_.size() == kHistory) history_.erase(history_.begin());
    history_.emplace_back(s);
  }
  visible_ = show && s != nullptr;
  if (visible_) ScrollIntoView(*s, (focusGap + focusThickness) * Screen::dpiScale());
}

Selectable* UINavigation::Returning(const std::vector<Selectable*>& candidates) const {
  for (auto it = history_.rbegin(); it != history_.rend(); ++it)
    if (Selectable* s = it->get(); s && std::find(candidates.begin(), candidates.end(), s) != candidates.end())
      return s;
  return FirstOnScreen(candidates);
}

Selectable* UINavigation::FirstOnScreen(const std::vector<Selectable*>& candidates) {
  const Rect screen{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  for (Selectable* s : candidates)
    if (screen.Contains(Centre(*s))) return s;
  return candidates.empty() ? nullptr : candidates.front();
}

bool UINavigation::Move(Vec2 direction) {
  std::vector<Selectable*> candidates = Candidates();
  if (candidates.empty()) return false;  // nothing to reach now; the focus waits where it is
  Selectable* current = focus_.get();
  if (!current || std::find(candidates.begin(), candidates.end(), current) == candidates.end()) {
    // The first step only shows where the focus starts: the first control on screen.
    Selectable* first = FirstOnScreen(candidates);
    SetFocus(first);
    return first != nullptr;
  }
  if (!visible_) {  // hidden focus: show it where it is before moving it
    SetFocus(current);
    return false;
  }
  // The nearest centre in the pressed direction, a step sideways counting twice a step
  // ahead: a control straight ahead wins over a nearer one well off to the side.
  const Vec2 from = Centre(*current);
  const Vec2 side{-direction.y, direction.x};
  Selectable* best = nullptr;
  float bestCost = 0;
  for (Selectable* s : candidates) {
    if (s == current) continue;
    Vec2 v = Centre(*s) - from;
    float ahead = glm::dot(v, direction);
    if (ahead <= 0.5f) continue;
    float cost = ahead + 2.0f * std::abs(glm::dot(v, side));
    if (!best || cost < bestCost) best = s, bestCost = cost;
  }
  if (!best) return false;
  SetFocus(best);
  return true;
}

bool UINavigation::IsCandidate(Selectable* s) const {
  if (!s) return false;
  const std::vector<Selectable*> candidates = Candidates();
  return std::find(candidates.begin(), candidates.end(), s) != candidates.end();
}

void UINavigation::Submit() {
  if (Selectable* s = focus_.get(); s && visible_ && IsCandidate(s)) Press(*s);
}

void UINavigation::BeginFrame() {
  if (Input::rawPointer().pressed) visible_ = false;  // the pointer took over
  if (!focus_ || !focus_->IsInteractable()) {
    // Its window closed, or was destroyed (an ad): a player on the keys keeps seeing where
    // they are. Shown with no focus left means its control was destroyed.
    focus_.reset();
    if (visible_) SetFocus(Returning(Candidates()));
  }
  const double now = engine_.realTime();
  auto direction = [](bool (*query)(InputAction)) {
    Vec2 d{0, 0};
    if (query(InputAction::Right)) d.x += 1;
    if (query(InputAction::Left)) d.x -= 1;
    if (query(InputAction::Up)) d.y += 1;
    if (query(InputAction::Down)) d.y -= 1;
    if (d.x != 0 && d.y != 0) d.y = 0;  // diagonals move sideways
    return d;
  };
  const Vec2 pressed = direction(&Actions::Pressed), held = direction(&Actions::Held);
  Vec2 step{0, 0};
  if (pressed != Vec2(0)) {
    step = heldDirection_ = pressed;
    nextRepeat_ = now + repeatDelay;
  } else if (held != Vec2(0) && held == heldDirection_ && now >= nextRepeat_) {
    step = held;  // held on: repeats
    nextRepeat_ = now + repeatInterval;
  } else if (held != heldDirection_) {
    heldDirection_ = held;
    nextRepeat_ = now + repeatDelay;
  }
  if (step != Vec2(0)) {
    // A focused slider takes left and right as changes of its value.
    auto* slider = dynamic_cast<Slider*>(focus_.get());
    if (slider && visible_ && step.x != 0 && slider->IsInteractable())
      slider->SetValue(slider->value() +
                       step.x * (slider->wholeNumbers ? 1.0f : (slider->maxValue - slider->minValue) / 10));
    else
      Move(step);
  }
  if (Actions::Pressed(InputAction::Submit)) {
    if (!focus_ || !visible_ || !IsCandidate(focus_.get()))
      Move({0, 0});
    else
      Submit();
  }
  if (Actions::Pressed(InputAction::Cancel)) {
    try {
      onCancel.Raise();
    } catch (const std::exception& e) {
      LogError("ui", "going back failed: {}", e.what());
    }
  }
}

void UINavigation::Render() {
  Selectable* s = focus_.get();
  // A focus covered by a window on top stays where it is, unseen, until that window goes.
  if (!s || !visible_ || !IsCandidate(s)) return;
  Rect r = s->FocusBounds();
  const float gap = focusGap * Screen::dpiScale();
  r = {r.x - gap, r.y - gap, r.width + 2 * gap, r.height + 2 * gap};
  const float t = focusThickness * Screen::dpiScale();
  Draw2D& out = Draw2D::Current();
  out.DrawRect({r.x - t, r.y - t, r.width + 2 * t, t}, focusColor);
  out.DrawRect({r.x - t, r.yMax(), r.width + 2 * t, t}, focusColor);
  out.DrawRect({r.x - t, r.y, t, r.height}, focusColor);
  out.DrawRect({r.xMax(), r.y, t, r.height}, focusColor);
}

}  // namespace zen
