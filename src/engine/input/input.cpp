// Input state of the frame, the game-facing queries and the input subsystem, which also
// plays scripted input. Pointer down/up on scene objects is in engine/interaction.
#include "engine/input/input.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_state.h"
#include "engine/input/scripted_input.h"
#include "engine/registration.h"

namespace zen {

namespace {
// Null when no engine is running. The queries below check for it and then report no input, so they
// can be called at any time.
InputState* State() {
  Engine* e = Engine::CurrentOrNull();
  return e ? &InputState::Of(*e) : nullptr;
}
const PointerState kNoPointer{};

// events is sorted by time, next is the first one not yet pushed, and start is the engine's real
// time at Play.
struct ScriptState {
  std::vector<ScriptedEvent> events;
  size_t next = 0;
  double start = 0;
  bool playing = false;
};
}  // namespace

void InputState::BeginFrame() {
  // Pressed, released and scroll describe one frame only and are cleared before the queue is
  // applied; held flags, keysHeld and the pointer position carry over.
  pointer.pressed = pointer.released = false;
  for (int b = 0; b < 3; ++b) buttonsPressed[b] = buttonsReleased[b] = false;
  keysPressed.clear();
  keysReleased.clear();
  scroll = Vec2(0);
  // Runs before the queue is read, so a press arriving in this frame starts unclaimed.
  if (claimEndsNextFrame) claimed = claimEndsNextFrame = false;
  using T = RawInputEvent::Type;
  for (const RawInputEvent& e : queue) {
    switch (e.type) {
      case T::PointerMove:
        // For touch events, button carries the finger's id, so moves of other fingers do not drag
        // the pointer.
        if (!e.touch || (touches > 0 && e.button == primaryFinger)) pointer.position = e.position;
        break;
      case T::PointerDown: {
        if (e.touch) {
          // This break leaves the switch, not the event loop. The extra finger is still counted in
          // touches.
          if (++touches > 1) break;  // only the first finger is the pointer
          primaryFinger = e.button;
        } else if (e.button != 0) {
          if (e.button < 3) buttonsHeld[e.button] = buttonsPressed[e.button] = true;
          break;
        }
        pointer.position = e.position;
        // A second down while already held is not a new press.
        if (!pointer.held) pointer.pressed = true;
        pointer.held = true;
        break;
      }
      case T::PointerUp: {
        if (e.touch) {
          touches = std::max(0, touches - 1);
          if (e.button != primaryFinger) break;
          // If another finger is still down, touches stays above 0 and no finger drives the
          // pointer: a new one becomes primary only after all have lifted.
          primaryFinger = -1;
        } else if (e.button != 0) {
          if (e.button < 3) {
            if (buttonsHeld[e.button]) buttonsReleased[e.button] = true;
            buttonsHeld[e.button] = false;
          }
          break;
        }
        pointer.position = e.position;
        // An up without a matching down gives no release.
        if (pointer.held) pointer.released = true;
        pointer.held = false;
        break;
      }
      // Several wheel events in one frame add up.
      case T::Wheel: scroll += e.position; break;
      case T::KeyDown:
        // insert reports false for a key already held, so auto-repeated downs do not count as new
        // presses.
        if (keysHeld.insert(e.key).second) keysPressed.insert(e.key);
        break;
      case T::KeyUp:
        if (keysHeld.erase(e.key)) keysReleased.insert(e.key);
        break;
    }
  }
  queue.clear();
  // Button 0 is copied from the pointer after all events, so a touch shows up as the primary
  // button too.
  buttonsHeld[0] = pointer.held;
  buttonsPressed[0] = pointer.pressed;
  buttonsReleased[0] = pointer.released;
  // A claim lasts through the frame of the release, then ends.
  if (claimed && !pointer.held) claimEndsNextFrame = true;
}

// Unlike the press queries, the position is reported even while the UI has claimed the pointer.
Vec2 Input::pointerPosition() {
  auto* s = State();
  return s ? s->pointer.position : Vec2(0);
}
bool Input::GetPointer() {
  auto* s = State();
  return s && !s->claimed && s->pointer.held;
}
bool Input::GetPointerDown() {
  auto* s = State();
  return s && !s->claimed && s->pointer.pressed;
}
bool Input::GetPointerUp() {
  auto* s = State();
  return s && !s->claimed && s->pointer.released;
}

bool Input::GetMouseButton(int b) {
  // Button 0 goes through GetPointer and so respects UI claims; buttons 1 and 2 are read directly
  // and are not hidden by a claim. Other numbers return false instead of indexing past the three
  // entries.
  if (b == 0) return GetPointer();
  auto* s = State();
  return s && b > 0 && b < 3 && s->buttonsHeld[b];
}
bool Input::GetMouseButtonDown(int b) {
  if (b == 0) return GetPointerDown();
  auto* s = State();
  return s && b > 0 && b < 3 && s->buttonsPressed[b];
}
bool Input::GetMouseButtonUp(int b) {
  if (b == 0) return GetPointerUp();
  auto* s = State();
  return s && b > 0 && b < 3 && s->buttonsReleased[b];
}

bool Input::GetKey(std::string_view name) {
  auto* s = State();
  return s && s->keysHeld.contains(name);
}
bool Input::GetKeyDown(std::string_view name) {
  auto* s = State();
  return s && s->keysPressed.contains(name);
}
bool Input::GetKeyUp(std::string_view name) {
  auto* s = State();
  return s && s->keysReleased.contains(name);
}

const PointerState& Input::rawPointer() {
  auto* s = State();
  return s ? s->pointer : kNoPointer;
}
void Input::SetPointerClaimed(bool claimed) {
  if (auto* s = State()) {
    s->claimed = claimed;
    // A tap that went down and up within this frame is no longer held when the UI claims it.
    // BeginFrame has already run, so the end of the claim is scheduled here; otherwise the claim
    // would outlast the tap's frame.
    s->claimEndsNextFrame = claimed && !s->pointer.held;
  }
}
bool Input::IsPointerOverUI() {
  auto* s = State();
  return s && s->claimed;
}
Vec2 Input::scrollDelta() {
  auto* s = State();
  return s ? s->scroll : Vec2(0);
}
int Input::touchCount() {
  auto* s = State();
  return s ? s->touches : 0;
}

// ---- scripted input ----------------------------------------------------------------

void ScriptedInput::Play(std::vector<ScriptedEvent> events) {
  Engine& e = Engine::Current();
  auto& s = e.Service<ScriptState>();
  // Stable, so events with equal times keep their list order: a down and an up both at 0.1 stay in
  // that sequence.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
  s.events = std::move(events);
  s.next = 0;
  s.start = e.realTime();
  s.playing = true;
}
// Only stops further events. A key or pointer the script has pressed stays held, because no
// matching up event is pushed.
void ScriptedInput::Stop() { Engine::Current().Service<ScriptState>().playing = false; }
bool ScriptedInput::isPlaying() { return Engine::Current().Service<ScriptState>().playing; }

std::vector<ScriptedEvent> ScriptedInput::FromJson(const Json& json) {
  if (!json.is_array()) throw ContentError("input script: expected an array of events");
  std::vector<ScriptedEvent> out;
  for (size_t i = 0; i < json.size(); ++i) {
    const Json& j = json[i];
    // Throws, so the code after a failed check does not run. The index counts from 0: a bad second
    // entry is reported as event 1.
    auto fail = [&](const std::string& why) {
      throw ContentError("input script event " + std::to_string(i) + ": " + why);
    };
    if (!j.is_object() || !j.contains("t") || !j["t"].is_number() || !j.contains("type") || !j["type"].is_string())
      fail("needs a number \"t\" and a string \"type\"");
    ScriptedEvent ev;
    // Expects the key to exist and hold a number, which callers check first; it adds only the
    // check that the value fits a float.
    auto number = [&](const char* key) {
      float v = 0;
      if (!detail::ToFloat(j[key], v)) fail(std::string("\"") + key + "\" is beyond the range of a float");
      return v;
    };
    ev.time = number("t");
    const std::string type = j["type"].get<std::string>();
    auto pos = [&] {
      if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number())
        fail("needs numbers \"x\" and \"y\"");
      return Vec2(number("x"), number("y"));
    };
    if (type == "move")
      ev.event = ScriptedEvent::PointerMove(pos());
    else if (type == "down")
      ev.event = ScriptedEvent::PointerDown(pos());
    else if (type == "up")
      ev.event = ScriptedEvent::PointerUp(pos());
    else if (type == "key") {
      if (!j.contains("key") || !j["key"].is_string()) fail("needs a string \"key\"");
      // A missing "down" means a press, so a release has to be written out as false.
      bool down = !j.contains("down") || (j["down"].is_boolean() && j["down"].get<bool>());
      ev.event = ScriptedEvent::Key(j["key"].get<std::string>(), down);
    } else {
      fail("unknown type '" + type + "'");
    }
    out.push_back(std::move(ev));
  }
  return out;
}

namespace {

// Samples the frame's input: scripted events that are due, then everything queued.
class InputSystem final : public Subsystem {
 public:
  explicit InputSystem(Engine& engine) : engine_(engine) {}
  // Due scripted events are queued behind whatever is already waiting and then applied by
  // in.BeginFrame in the same frame. After a long frame, several events can fall due together and
  // are all pushed at once.
  void BeginFrame() override {
    InputState& in = InputState::Of(engine_);
    auto& script = engine_.Service<ScriptState>();
    if (script.playing) {
      const double now = engine_.realTime() - script.start;
      // The margin absorbs rounding between float times and the double clock: 0.1f is slightly
      // more than 0.1, so without it an event due at exactly 0.1 would slip to the next frame.
      while (script.next < script.events.size() && script.events[script.next].time <= now + 1e-6)
        in.Push(script.events[script.next++].event);
      // Cleared as soon as the last event is queued; an empty script ends on its first frame.
      if (script.next >= script.events.size()) script.playing = false;
    }
    in.BeginFrame();
  }

 private:
  Engine& engine_;
};

}  // namespace

void RegisterInputSubsystem() {
  RegisterSubsystem({"input", kInputOrder, [](Engine& e, const EngineConfig&) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<InputSystem>(e);
                     }});
}

}  // namespace zen
