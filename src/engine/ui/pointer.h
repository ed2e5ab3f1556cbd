// Pointer events of the UI: what a control is told when the pointer goes down on it, up,
// clicks, enters or leaves it, drags it or scrolls over it. Controls implement the calls
// they care about and say which in HandledPointerEvents(); an event goes to the first
// component, from the element hit up through its ancestors, that handles it.
#pragma once
#include "engine/core/math.h"

namespace zen {

struct PointerEventData {
  Vec2 position{0, 0};       // screen pixels, bottom-left origin
  Vec2 delta{0, 0};          // movement since the previous event
  Vec2 pressPosition{0, 0};  // where the press began
  Vec2 scrollDelta{0, 0};
  bool dragging = false;
  bool eligibleForClick = false;
};

class PointerHandler {
 public:
  enum Events : unsigned {
    kDown = 1u << 0,
    kUp = 1u << 1,
    kClick = 1u << 2,
    kEnterExit = 1u << 3,
    kDrag = 1u << 4,  // initialise-potential, begin, drag, end
    kScroll = 1u << 5,
  };
  virtual ~PointerHandler() = default;
  virtual unsigned HandledPointerEvents() const = 0;

  virtual void OnUIPointerDown(PointerEventData&) {}
  virtual void OnUIPointerUp(PointerEventData&) {}
  virtual void OnUIPointerClick(PointerEventData&) {}
  virtual void OnUIPointerEnter(PointerEventData&) {}
  virtual void OnUIPointerExit(PointerEventData&) {}
  virtual void OnInitializePotentialDrag(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
  virtual void OnScroll(PointerEventData&) {}
};

}  // namespace zen
