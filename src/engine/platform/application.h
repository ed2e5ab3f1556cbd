// Application-level notifications of the platform: pausing when the window loses focus or
// the app goes to the background (and resuming), and a request to quit.
#pragma once
#include "engine/core/event.h"

namespace zen {

class Application {
 public:
  // Raised with true when the game should pause (focus lost, app sent to the background),
  // with false when it comes back.
  static Event<bool>& pauseChanged();
  static bool isPaused();
  static bool isFocused() { return !isPaused(); }
  // Ends the frame loop after the current frame (as closing the window does).
  static void Quit();

  // Used by the platform layer.
  static void SetPaused(bool paused);
};

}  // namespace zen
