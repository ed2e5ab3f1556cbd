// The preference store: string keys with int, float or string values, kept as a JSON file
// ("prefs.json") in the persistent data directory and written atomically on Save().
#pragma once
#include <string>
#include <string_view>

namespace zen {

class Prefs {
 public:
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static int GetInt(std::string_view key, int fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static std::string GetString(std::string_view key, std::string_view fallback = "");
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static void Save();  // also done by the engine at shutdown when something changed
};

}  // namespace zen

namespace zen::detail {
void SavePrefsIfChanged();  // the engine calls this when it shuts down
// The store of the current engine as read from `text` in place of "prefs.json", and the
// text it would write; for checks of the reader.
void AdoptPrefsText(std::string_view text);
std::string PrefsText();
}  // namespace zen::detail
