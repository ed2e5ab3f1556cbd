// Named input actions: what the keys bound to them (see bindings.h) and the gamepad do,
// folded together each frame. The pointer stays separate: games read it directly.
//
//   Left, Right    keys Left/A and Right/D; gamepad d-pad or left stick
//   Up, Down       keys Up/W and Down/S; gamepad d-pad or left stick
//   Submit         keys Return, keypad Enter, Space; gamepad A
//   Cancel         key Escape; gamepad B or Start
//   Fullscreen     key F11 (the window also takes Alt+Return)
#pragma once
#include <cstddef>

namespace zen {

enum class InputAction { Left, Right, Up, Down, Submit, Cancel, Fullscreen };
inline constexpr size_t kInputActionCount = 7;

class Actions {
 public:
  static bool Held(InputAction action);
  static bool Pressed(InputAction action);   // went down this frame
  static bool Released(InputAction action);  // went up this frame
  // Right minus left: -1, 0 or 1 (both held: 0).
  static int Horizontal();
};

// The per-engine state behind Actions, rebuilt by the actions subsystem each frame.
struct ActionState {
  bool held[kInputActionCount] = {};
  bool pressed[kInputActionCount] = {};
  bool released[kInputActionCount] = {};
};

}  // namespace zen
