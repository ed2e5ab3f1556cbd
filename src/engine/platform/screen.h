// The size of the screen (the window's drawable area in pixels, or the configured size
// when headless) and the window's display state.
#pragma once
#include <functional>

namespace zen {

class Screen {
 public:
  static int width();
  static int height();
  // Drawable pixels per window point (2 on many high-DPI displays, 1 headless).
  static float dpiScale();
  static bool fullScreen();
  // Asks the window to enter or leave fullscreen; ignored headless.
  static void SetFullScreen(bool on);

  // Used by the platform layer when the window is created or resized.
  static void SetSize(int width, int height, float dpiScale = 1.0f);
  static void SetFullScreenHandler(std::function<void(bool)> handler);
  static void SetFullScreenState(bool on);  // what the window is now
};

}  // namespace zen
