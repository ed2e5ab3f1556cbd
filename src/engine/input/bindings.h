// Which keys trigger each input action. Kept in the preference store ("prefs.json"), one
// entry per action: "Keys.Left": "left, a" (lower-case key names, comma separated). An
// entry that is missing uses the defaults; one that cannot be read (not text, no key, an
// unknown key name) falls back to the defaults with one log line.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/actions.h"

namespace zen {

struct KeyBindings {
  std::array<std::vector<std::string>, kInputActionCount> keys;

  static const KeyBindings& Defaults();
  // The bindings of the current engine, read from the preference store on first use.
  static const KeyBindings& Current();
  // Replaces the current engine's bindings and writes them to the preference store.
  static void Set(const KeyBindings& bindings);

  const std::vector<std::string>& Of(InputAction action) const { return keys[static_cast<size_t>(action)]; }
  bool Triggers(InputAction action, std::string_view key) const;
};

// "Left", "Submit", ...: the action's part of its preference key.
const char* ActionName(InputAction action);
// A key name as players read it: "left" -> "Left", "keypad enter" -> "Keypad Enter".
std::string KeyDisplayName(std::string_view key);
// The keys of an action for display: "Left, A".
std::string KeysText(InputAction action);

}  // namespace zen
