// Game controllers through SDL's game-controller API: the first one plugged in is the
// gamepad; plugging and unplugging are noticed every frame. The state is polled, so it
// works the same with a window and headless (where EngineConfig::gamepads opts in).
#pragma once
#include <string>

namespace zen {

enum class GamepadButton { A, B, X, Y, Back, Guide, Start, DpadUp, DpadDown, DpadLeft, DpadRight };
inline constexpr int kGamepadButtonCount = 11;

struct GamepadState {
  bool connected = false;
  std::string name;
  float leftX = 0, leftY = 0;  // -1..1, x right, y up; inside the dead zone 0
  bool buttons[kGamepadButtonCount] = {};
};

class Gamepad {
 public:
  static const GamepadState& state();
  // Stick deflection below this counts as centred.
  static constexpr float kDeadZone = 0.35f;
};

}  // namespace zen
