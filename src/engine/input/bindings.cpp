// Key bindings: defaults, reading and writing the preference store, display names; and
// the actions subsystem, which folds bound keys and the gamepad into ActionState.
#include "engine/input/bindings.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_state.h"
#include "engine/registration.h"

namespace zen {

namespace {
// Indexed by the InputAction value, so the order must follow the enum. PrefsKey builds the stored
// entry names from these words, so changing one stops Load from finding what was saved under the
// old word.
constexpr const char* kNames[kInputActionCount] = {"Left", "Right", "Up", "Down", "Submit", "Cancel", "Fullscreen"};

std::string PrefsKey(InputAction action) { return std::string("Keys.") + ActionName(action); }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Strips spaces and tabs at both ends. Text made only of those has no first character to keep, so
// it returns empty before substr could be called with npos, which would throw.
std::string Trim(std::string_view s) {
  size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

// The key names of one entry, or nothing when the entry cannot be used.
std::optional<std::vector<std::string>> ParseKeys(std::string_view text, std::string& why) {
  std::vector<std::string> keys;
  size_t start = 0;
  // The bound includes text.size(): after a trailing comma, as in "a,", start is 2 and equals the
  // size, which substr still accepts, and the empty piece is skipped. In "left, a" the comma is at
  // 4, so the second piece starts at 5 and is trimmed to "a".
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string key =
        Lower(Trim(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
    if (!key.empty()) {
      // One unknown name rejects the whole entry, including keys already collected, so an action
      // never gets part of its stored list.
      if (SDL_GetKeyFromName(key.c_str()) == SDLK_UNKNOWN) {
        why = "unknown key '" + key + "'";
        return std::nullopt;
      }
      keys.push_back(std::move(key));
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (keys.empty()) {
    why = "no key";
    return std::nullopt;
  }
  return keys;
}

struct BindingsState {
  bool loaded = false;
  KeyBindings bindings;
};

KeyBindings Load() {
  // Starting from a full copy of the defaults means a missing or rejected entry needs no further
  // work below. Each action is judged alone, so one bad entry leaves the others as stored.
  KeyBindings b = KeyBindings::Defaults();
  for (size_t i = 0; i < kInputActionCount; ++i) {
    auto action = static_cast<InputAction>(i);
    const std::string key = PrefsKey(action);
    if (!Prefs::HasKey(key)) continue;
    constexpr const char* kNotText = "\x1f";  // what a value of another type reads as
    const std::string text = Prefs::GetString(key, kNotText);
    // Holds the reason for the non-text case; ParseKeys overwrites it whenever it returns nothing.
    std::string why = "not a text of key names";
    if (auto keys = text == kNotText ? std::nullopt : ParseKeys(text, why))
      b.keys[i] = std::move(*keys);
    else
      LogWarning("input", "prefs.json: {}: {}; using the default keys ({})", key, why, KeysText(action));
  }
  return b;
}
}  // namespace

const char* ActionName(InputAction action) { return kNames[static_cast<size_t>(action)]; }

const KeyBindings& KeyBindings::Defaults() {
  // Built once, on the first call, and shared by all engines. The lists follow the InputAction
  // order because Of indexes by its value, and the names are lower-case because they are compared
  // exactly with the key names in InputState.
  static const KeyBindings defaults = [] {
    KeyBindings b;
    b.keys = {{{"left", "a"},
               {"right", "d"},
               {"up", "w"},
               {"down", "s"},
               {"return", "keypad enter", "space"},
               {"escape"},
               {"f11"}}};
    return b;
  }();
  return defaults;
}

const KeyBindings& KeyBindings::Current() {
  auto& s = Engine::Current().Service<BindingsState>();
  if (!s.loaded) {
    // Set before Load runs, because the warning in Load calls KeysText, which calls Current again;
    // with the flag still false that would recurse without end.
    s.loaded = true;
    s.bindings = Load();
  }
  return s.bindings;
}

void KeyBindings::Set(const KeyBindings& bindings) {
  auto& s = Engine::Current().Service<BindingsState>();
  // Marks the state as loaded even if Current was never called, so a later Current does not read
  // the store over these bindings.
  s.loaded = true;
  s.bindings = bindings;
  for (size_t i = 0; i < kInputActionCount; ++i) {
    std::string text;
    // Joins the names in the form ParseKeys splits again: "left" and "a" become "left, a".
    for (const auto& k : bindings.keys[i]) text += (text.empty() ? "" : ", ") + k;
    Prefs::SetString(PrefsKey(static_cast<InputAction>(i)), text);
  }
  Prefs::Save();
}

// Compares exactly, with no case folding, so the caller must pass the lower-case key name.
bool KeyBindings::Triggers(InputAction action, std::string_view key) const {
  for (const auto& k : Of(action))
    if (k == key) return true;
  return false;
}

std::string KeyDisplayName(std::string_view key) {
  std::string out(key);
  bool wordStart = true;
  for (char& c : out) {
    if (wordStart) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Only a space starts a new word, so the letter after any other character keeps its case.
    wordStart = c == ' ';
  }
  return out;
}

std::string KeysText(InputAction action) {
  // Current needs a running engine; without one the defaults are the only bindings to show.
  const KeyBindings& b = Engine::CurrentOrNull() ? KeyBindings::Current() : KeyBindings::Defaults();
  std::string out;
  for (const auto& k : b.Of(action)) out += (out.empty() ? "" : ", ") + KeyDisplayName(k);
  return out;
}

// ---- actions --------------------------------------------------------------------------

namespace {
// Stick has already turned deflections inside the dead zone into 0, so comparing with 0 is enough
// here and no second threshold is needed.
bool PadHeld(const GamepadState& pad, InputAction action) {
  auto button = [&](GamepadButton b) { return pad.buttons[static_cast<int>(b)]; };
  switch (action) {
    case InputAction::Left: return button(GamepadButton::DpadLeft) || pad.leftX < 0;
    case InputAction::Right: return button(GamepadButton::DpadRight) || pad.leftX > 0;
    case InputAction::Up: return button(GamepadButton::DpadUp) || pad.leftY > 0;
    case InputAction::Down: return button(GamepadButton::DpadDown) || pad.leftY < 0;
    case InputAction::Submit: return button(GamepadButton::A);
    case InputAction::Cancel: return button(GamepadButton::B) || button(GamepadButton::Start);
    case InputAction::Fullscreen: return false;
  }
  return false;
}

class ActionsSystem final : public Subsystem {
 public:
  explicit ActionsSystem(Engine& engine) : engine_(engine) {}
  // Must run after the gamepad and input subsystems in the frame, since it reads the state they
  // have just filled. All keys and pad controls of an action are merged into one held flag before
  // edges are worked out, so pressing A while Left is down gives no second press, and letting go
  // of one of them gives no release.
  void BeginFrame() override {
    const InputState& in = InputState::Of(engine_);
    const GamepadState& pad = engine_.Service<GamepadState>();
    const KeyBindings& bindings = KeyBindings::Current();
    ActionState& s = engine_.Service<ActionState>();
    for (size_t i = 0; i < kInputActionCount; ++i) {
      auto action = static_cast<InputAction>(i);
      bool held = PadHeld(pad, action), tapped = false;
      for (const auto& key : bindings.Of(action)) {
        held = held || in.keysHeld.contains(key);
        tapped = tapped || in.keysPressed.contains(key);  // down and up within one frame
      }
      // s.held[i] is still last frame's value here. For a tap inside one frame, held is false and
      // tapped true, so with the action up before, pressed and released both become true and held
      // stays false.
      s.pressed[i] = (held || tapped) && !s.held[i];
      s.released[i] = !held && (s.held[i] || tapped);
      // Stored last, because the two lines above compare against the previous frame.
      s.held[i] = held;
    }
  }

 private:
  Engine& engine_;
};

}  // namespace

void RegisterActionsSubsystem() {
  RegisterSubsystem({"input.actions", kActionsOrder, [](Engine& e, const EngineConfig&) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<ActionsSystem>(e);
                     }});
}

namespace {

// Answers queries made while no engine exists: every action reads as up.
const ActionState kNoActions{};
const ActionState& State() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->Service<ActionState>() : kNoActions;
}
}  // namespace

bool Actions::Held(InputAction a) { return State().held[static_cast<size_t>(a)]; }
bool Actions::Pressed(InputAction a) { return State().pressed[static_cast<size_t>(a)]; }
bool Actions::Released(InputAction a) { return State().released[static_cast<size_t>(a)]; }
int Actions::Horizontal() { return (Held(InputAction::Right) ? 1 : 0) - (Held(InputAction::Left) ? 1 : 0); }

}  // namespace zen
