// Using the UI without a pointer: the arrow keys or the gamepad's d-pad and stick move a
// visible focus between the selectable controls, Submit (Return, gamepad A) presses the
// focused one, and Cancel (Escape, gamepad B) raises onCancel for whoever goes back.
//
// Focus moves to the control whose centre lies nearest in the pressed direction, a step
// sideways counting twice a step ahead; the controls considered are the interactable,
// navigable ones of the topmost canvas layer that has any (so a window over another takes
// the focus), and none beneath a layer whose raycast target covers the screen (a modal
// shade). A focused control inside a scroll view is scrolled into view. The focus appears
// with the first navigation press and hides when the pointer is pressed; a held direction
// repeats. A shown focus whose control goes away (its window closed or destroyed) goes
// back to the control last focused among what is on top now (the button that opened the
// closed window), or else to its first control.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/ui/selectable.h"

namespace zen {

class UINavigation final : public Subsystem {
 public:
  explicit UINavigation(Engine& engine) : engine_(engine) {}
  // The navigation of the current engine, or null when it was left out.
  static UINavigation* Current();

  void BeginFrame() override;
  void Render() override;
  // A new scene starts with the focus hidden, as the game does; the first key shows it.
  void BeforeSceneUnload() override {
    focus_.reset();
    history_.clear();
    visible_ = false;
  }

  Selectable* focused() const { return focus_.get(); }
  bool focusVisible() const { return visible_ && focus_; }
  // Focuses `s` (null: none), shown at once or, with `show` false, from the next
  // navigation press (so a window can say where keys start without drawing the frame).
  void SetFocus(Selectable* s, bool show = true);
  // Moves the focus one step in `direction` (unit x/y, screen axes); focuses the first
  // control when none is focused. Returns whether the focus changed.
  bool Move(Vec2 direction);
  // Presses the focused control as a click would.
  void Submit();
  // The controls focus can reach now, in reading order (top row first, left to right).
  std::vector<Selectable*> Candidates() const;
  bool IsCandidate(Selectable* s) const;

  Event<> onCancel;  // Cancel was pressed
  Color focusColor{1.0f, 0.82f, 0.2f, 1.0f};
  float focusThickness = 4.0f;  // screen pixels
  float focusGap = 4.0f;        // screen pixels between the control and the frame, which
                                // keeps the frame apart from the control's own outline
  float repeatDelay = 0.4f;     // seconds a direction is held before it repeats
  float repeatInterval = 0.12f;

 private:
  // The first of `candidates` whose centre is on screen, else the first of them.
  static Selectable* FirstOnScreen(const std::vector<Selectable*>& candidates);
  // The most recently focused of `candidates`, else FirstOnScreen.
  Selectable* Returning(const std::vector<Selectable*>& candidates) const;
  static constexpr size_t kHistory = 8;

  Engine& engine_;
  Ref<Selectable> focus_;
  std::vector<Ref<Selectable>> history_;  // the controls focused last, the latest at the back
  bool visible_ = false;
  Vec2 heldDirection_{0, 0};
  double nextRepeat_ = 0;
};

}  // namespace zen
