// Controls: Selectable (interactable flag and the state tint of its target graphic),
// Button (click event), Toggle (on/off value with a change event and an optional group)
// and ToggleGroup (at most one toggle of the group on).
#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer.h"

namespace zen {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component, public PointerHandler {
  ZEN_OBJECT(Selectable, Component)
 public:
  bool interactable = true;
  bool navigable = true;       // keys and gamepad can focus it (see navigation.h)
  Ref<Graphic> targetGraphic;  // tinted by the state; defaults to the Graphic on this object
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable, enabled and active in the hierarchy.
  bool IsInteractable() const;
  SelectionState currentState() const;
  // Applies the state's tint to the target graphic (the UI layer does it every frame).
  virtual void UpdateVisual();
  // The screen rect that the keyboard focus frame goes round: the control's own.
  virtual Rect FocusBounds();

  unsigned HandledPointerEvents() const override { return kDown | kUp | kClick | kEnterExit; }
  void OnUIPointerDown(PointerEventData&) override;
  void OnUIPointerUp(PointerEventData&) override { pressed_ = false; }
  void OnUIPointerEnter(PointerEventData&) override { hovered_ = true; }
  void OnUIPointerExit(PointerEventData&) override { hovered_ = false; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  bool pressed_ = false;
  bool hovered_ = false;
};

class Button final : public Selectable {
  ZEN_OBJECT(Button, Selectable)
 public:
  Event<> onClick;
  // Clicks the button as the pointer would (only while it is interactable).
  void Press();
  void OnUIPointerClick(PointerEventData&) override { Press(); }
};

class ToggleGroup;

class Toggle final : public Selectable {
  ZEN_OBJECT(Toggle, Selectable)
 public:
  Ref<Graphic> graphic;  // the check mark, shown while on
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the value changes. In a group without switch-off, the last
  // toggle on stays on; turning one on turns the group's others off first.
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  ToggleGroup* group() const { return group_.get(); }
  // Leaves the old group, joins the new one; a toggle that is on turns the others off.
  void SetGroup(ToggleGroup* group);

  void OnUIPointerClick(PointerEventData&) override;
  void UpdateVisual() override;
  void OnCreate() override;
  void OnDestroy() override;

 private:
  friend struct ToggleFields;
  void Set(bool value, bool notify);
  bool isOn_ = false;
  Ref<ToggleGroup> group_;
};

class ToggleGroup final : public Component {
  ZEN_OBJECT(ToggleGroup, Component)
 public:
  bool allowSwitchOff = false;

  void RegisterToggle(Toggle* toggle);
  void UnregisterToggle(Toggle* toggle);
  // Turns every other registered toggle off.
  void NotifyToggleOn(Toggle* toggle, bool notify = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;
  void SetAllTogglesOff(bool notify = true);
  size_t toggleCount() const;

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace zen
