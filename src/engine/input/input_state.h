// The input layer's per-engine state and the raw events that feed it. The platform window
// and the scripted source push raw events; the input subsystem folds them into the state
// of the frame at its BeginFrame.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace zen {

struct RawInputEvent {
  enum class Type { PointerMove, PointerDown, PointerUp, Wheel, KeyDown, KeyUp };
  RawInputEvent(Type t = Type::PointerMove, Vec2 p = Vec2(0), int b = 0) : type(t), position(p), button(b) {}
  Type type = Type::PointerMove;
  Vec2 position{0};  // pixels, bottom-left origin (pointer events); wheel delta for Wheel
  int button = 0;    // 0 primary, 1 right, 2 middle
  bool touch = false;
  std::string key;  // lower-case key name (key events)
};

struct InputState {
  std::vector<RawInputEvent> queue;  // not yet applied

  PointerState pointer;      // primary, raw
  bool buttonsHeld[3] = {};  // buttons 1 and 2 (0 mirrors pointer.held)
  bool buttonsPressed[3] = {}, buttonsReleased[3] = {};
  bool claimed = false;  // the current press belongs to the UI
  bool claimEndsNextFrame = false;
  std::set<std::string, std::less<>> keysHeld, keysPressed, keysReleased;
  Vec2 scroll{0};
  int touches = 0;
  int primaryFinger = -1;  // the finger that drives the pointer

  static InputState& Of(Engine& engine) { return engine.Service<InputState>(); }
  // Applies the queued events as this frame's input.
  void BeginFrame();
  void Push(RawInputEvent e) { queue.push_back(std::move(e)); }
};

}  // namespace zen
