// A scripted input source for tests and demos: a timed list of pointer and key events,
// played against the engine's unscaled time since the script started. Events due by a
// frame are applied at that frame's input sampling, in list order.
//
//   ScriptedInput::Play({{0.1f, ScriptedEvent::PointerDown({640, 360})},
//                        {0.3f, ScriptedEvent::PointerUp({640, 360})},
//                        {0.5f, ScriptedEvent::Key("space", true)}});
#pragma once
#include <string>
#include <vector>

#include "engine/input/input_state.h"

namespace zen {

struct ScriptedEvent {
  float time = 0;  // seconds of real time after Play
  RawInputEvent event;

  static RawInputEvent PointerMove(Vec2 p) { return {RawInputEvent::Type::PointerMove, p}; }
  static RawInputEvent PointerDown(Vec2 p, int button = 0) { return {RawInputEvent::Type::PointerDown, p, button}; }
  static RawInputEvent PointerUp(Vec2 p, int button = 0) { return {RawInputEvent::Type::PointerUp, p, button}; }
  static RawInputEvent Key(std::string name, bool down) {
    RawInputEvent e{down ? RawInputEvent::Type::KeyDown : RawInputEvent::Type::KeyUp};
    e.key = std::move(name);
    return e;
  }
};

class ScriptedInput {
 public:
  // Replaces any script that is playing; events must be in time order (they are sorted).
  static void Play(std::vector<ScriptedEvent> events);
  static void Stop();
  static bool isPlaying();
  // Reads a script from JSON: [{"t":0.1,"type":"down","x":640,"y":360},
  // {"t":0.2,"type":"key","key":"space","down":true}]; types move/down/up/key.
  // Throws ContentError naming the entry on malformed input.
  static std::vector<ScriptedEvent> FromJson(const Json& json);
};

}  // namespace zen
