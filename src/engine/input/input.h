// Pointer and keyboard input of the current frame. The pointer is the mouse, or the first
// finger on a touch screen; positions are screen pixels from the bottom-left corner, y up
// (the space of Camera::WorldToScreenPoint). Keys are named by their lower-case key names:
// "a", "w", "space", "escape", "return", "left shift", "up", "1".
//
// The UI layer sees every press through rawPointer() and claims the ones that land on its
// controls with SetPointerClaimed(true) from its own BeginFrame (its subsystem runs after
// the input subsystem's). A claimed press is hidden from the game-facing pointer queries and
// from pointer-down/up on scene objects until it is released; the claim ends by itself then.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace zen {

struct PointerState {
  Vec2 position{0, 0};
  bool held = false;      // primary button (or first finger) is down
  bool pressed = false;   // went down this frame
  bool released = false;  // went up this frame (a tap within one frame: both set)
};

class Input {
 public:
  // Game-facing pointer queries (respect UI claims).
  static Vec2 pointerPosition();
  static bool GetPointer();      // primary button held
  static bool GetPointerDown();  // pressed this frame
  static bool GetPointerUp();    // released this frame
  // Mouse buttons 0 (primary, or a touch), 1 (right), 2 (middle); button 0 as above.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);

  // For the UI layer: the pointer regardless of claims, and the claim itself.
  static const PointerState& rawPointer();
  static void SetPointerClaimed(bool claimed);
  static bool IsPointerOverUI();  // the current (or just released) press is claimed
  // Wheel movement this frame (positive: away from the user), for scroll views.
  static Vec2 scrollDelta();
  static int touchCount();
};

}  // namespace zen
