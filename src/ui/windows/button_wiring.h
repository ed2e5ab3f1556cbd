// Optional buttons of a window: an assigned one calls the window's handler on each click,
// an unassigned one is left alone.
#pragma once
#include "engine/ui/selectable.h"

namespace Vantrel::UI::Windows {

template <class W>
void WireOptional(zen::Button* button, W* window, void (W::*handler)()) {
  if (button) button->onClick.Subscribe(window, handler);
}

}  // namespace Vantrel::UI::Windows
