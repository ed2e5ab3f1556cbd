// Selectable state, buttons, toggles and toggle groups.
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace zen {
// Tracks the state of pressable controls and shows it as a tint or a check mark. Pointer callbacks
// set the pressed and hovered flags, currentState derives one state from them, and UpdateVisual
// applies it. Changes of a toggle's value run through Toggle::Set, which consults its ToggleGroup;
// the group calls back into Set of the other toggles, so this recursion relies on isOn_ being
// written before the group is asked. ToggleFields is a friend of Toggle, which lets registration
// reach the private value and group.
struct ToggleFields {
  static void Fill(TypeBuilder<Toggle>& t) {
    t.Field("isOn", &Toggle::isOn_);
    t.Field("group", &Toggle::group_);
    t.Field("graphic", &Toggle::graphic);
  }
};
}  // namespace zen

ZEN_REGISTER(zen::Selectable, "Selectable") {
  t.Field("interactable", &zen::Selectable::interactable);
  t.Field("navigable", &zen::Selectable::navigable);
  t.Field("targetGraphic", &zen::Selectable::targetGraphic);
  t.Field("normalColor", &zen::Selectable::normalColor);
  t.Field("highlightedColor", &zen::Selectable::highlightedColor);
  t.Field("pressedColor", &zen::Selectable::pressedColor);
  t.Field("disabledColor", &zen::Selectable::disabledColor);
}
ZEN_REGISTER(zen::Button, "Button") { t.Method("Press", &zen::Button::Press); }
ZEN_REGISTER(zen::Toggle, "Toggle") { zen::ToggleFields::Fill(t); }
ZEN_REGISTER(zen::ToggleGroup, "ToggleGroup") { t.Field("allowSwitchOff", &zen::ToggleGroup::allowSwitchOff); }

namespace zen {

// ---- Selectable ---------------------------------------------------------------------------

bool Selectable::IsInteractable() const { return interactable && enabled() && gameObject().activeInHierarchy(); }

SelectionState Selectable::currentState() const {
  // The order of the tests is the priority: a control that cannot be used shows as disabled even
  // while pressed, and a press outranks hovering.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

Rect Selectable::FocusBounds() { return RequireRectTransform(*this).screenRect(); }

void Selectable::UpdateVisual() {
  Graphic* g = targetGraphic.get();
  if (!g) return;
  switch (currentState()) {
    case SelectionState::Normal: g->SetTint(normalColor); break;
    case SelectionState::Highlighted: g->SetTint(highlightedColor); break;
    case SelectionState::Pressed: g->SetTint(pressedColor); break;
    case SelectionState::Disabled: g->SetTint(disabledColor); break;
  }
}

void Selectable::OnUIPointerDown(PointerEventData&) {
  if (IsInteractable()) pressed_ = true;
}

void Selectable::OnCreate() {
  RequireRectTransform(*this);
  // A graphic assigned beforehand is kept.
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  UIRegistry::Add(UIParts().selectables, this);
  UpdateVisual();
}

void Selectable::OnDisable() {
  UIRegistry::Remove(UIParts().selectables, this);
  // The release or exit may not arrive while the control is off, so the flags are cleared here
  // lest it come back pressed or hovered.
  pressed_ = hovered_ = false;
  UpdateVisual();
}

// ---- Button -------------------------------------------------------------------------------

void Button::Press() {
  if (IsInteractable()) onClick.Raise();
}

// ---- Toggle -------------------------------------------------------------------------------

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  const bool before = isOn_;
  // Written before the group is asked, so that AnyTogglesOn does not count this toggle while it is
  // being turned off.
  isOn_ = value;
  if (ToggleGroup* g = group_.get()) {
    // If the last toggle on is switched off without allowSwitchOff, no other is on and the value
    // goes back to true. If B is turned on while A is on, the group calls Set(false) on A, which
    // finds B on and so stays off; that ends the recursion.
    if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      isOn_ = true;
      g->NotifyToggleOn(this, notify);
    }
  }
  UpdateVisual();
  // A toggle kept on by its group has not changed and says nothing.
  if (notify && isOn_ != before) onValueChanged.Raise(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  // Setting the same group again skips the removal.
  if (ToggleGroup* old = group_.get(); old && old != group) old->UnregisterToggle(this);
  group_ = group;
  if (group) {
    group->RegisterToggle(this);
    // Uses the default notify, so toggles turned off by the newcomer raise their events.
    if (isOn_) group->NotifyToggleOn(this);
  }
}

void Toggle::OnUIPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::UpdateVisual() {
  Selectable::UpdateVisual();
  // Compares first, so the per-frame update does not switch the graphic when nothing changed.
  if (Graphic* check = graphic.get(); check && check->enabled() != isOn_) check->SetEnabled(isOn_);
}

void Toggle::OnCreate() {
  Selectable::OnCreate();
  // The group may have been filled in as a registered field, without going through SetGroup, so
  // the toggle joins it here.
  if (ToggleGroup* g = group_.get()) g->RegisterToggle(this);
}

void Toggle::OnDestroy() {
  if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

// ---- ToggleGroup --------------------------------------------------------------------------

void ToggleGroup::RegisterToggle(Toggle* toggle) {
  if (toggle) UIRegistry::Add(toggles_, toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) { UIRegistry::Remove(toggles_, toggle); }

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
  for (Toggle* t : UIRegistry::Live(toggles_)) {
    if (t == toggle) continue;
    if (notify)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const {
  // References that no longer resolve are skipped.
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (auto& t : toggles_)
    if (t && t->isOn()) out.push_back(t.get());
  return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool old = allowSwitchOff;
  // Lifted for the loop, since Toggle::Set would otherwise turn the last toggle back on. Handlers
  // raised meanwhile see it as true; the old value returns afterwards.
  allowSwitchOff = true;
  for (Toggle* t : UIRegistry::Live(toggles_)) {
    if (notify)
      t->SetIsOn(false);
    else
      t->SetIsOnWithoutNotify(false);
  }
  allowSwitchOff = old;
}

size_t ToggleGroup::toggleCount() const {
  return static_cast<size_t>(
      std::count_if(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return bool(t); }));
}

}  // namespace zen
