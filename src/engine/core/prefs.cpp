// The preference store of the current engine, kept in "prefs.json".
#include "engine/core/prefs.h"

#include <map>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace zen {

namespace {
struct PrefsStore {
  bool loaded = false;
  bool changed = false;
  Json values = Json::object();

  Json& Get() {
    if (!loaded) {
      auto file = PersistentDataPath() / "prefs.json";
      if (auto text = ReadWholeFile(file)) Adopt(*text, file.string());
      loaded = true;
    }
    return values;
  }
  void Adopt(std::string_view text, const std::string& file) {
    loaded = true;
    values = Json::object();
    try {
      // The depth limit of content files also keeps deep nesting from exhausting the stack.
      Json j = ParseContentText(text, file);
      if (j.is_object())
        values = std::move(j);
      else
        LogWarning("prefs", "{} holds no object; starting with no preferences", file);
    } catch (const ContentError& e) {
      LogWarning("prefs", "{}; starting with no preferences", e.what());
    }
  }
  void Set(std::string_view key, Json value) {
    Get()[std::string(key)] = std::move(value);
    changed = true;
  }
};
PrefsStore& Store() { return Engine::Current().Service<PrefsStore>(); }
}  // namespace

bool Prefs::HasKey(std::string_view key) { return Store().Get().contains(std::string(key)); }
void Prefs::DeleteKey(std::string_view key) {
  Store().Get().erase(std::string(key));
  Store().changed = true;
}
void Prefs::DeleteAll() {
  Store().Get() = Json::object();
  Store().changed = true;
}
int Prefs::GetInt(std::string_view key, int fallback) {
  auto& v = Store().Get();
  auto it = v.find(std::string(key));
  int value = fallback;
  return it != v.end() && it->is_number_integer() && detail::ToInteger(*it, value) ? value : fallback;
}
float Prefs::GetFloat(std::string_view key, float fallback) {
  auto& v = Store().Get();
  auto it = v.find(std::string(key));
  float value = fallback;
  return it != v.end() && detail::ToFloat(*it, value) ? value : fallback;
}
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  auto& v = Store().Get();
  auto it = v.find(std::string(key));
  return it != v.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}
void Prefs::SetInt(std::string_view key, int value) { Store().Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Store().Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Store().Set(key, std::string(value)); }

void Prefs::Save() {
  auto& s = Store();
  if (!s.loaded) return;
  if (WriteFileAtomic(PersistentDataPath() / "prefs.json", detail::PrefsText())) s.changed = false;
}

void detail::AdoptPrefsText(std::string_view text) { Store().Adopt(text, "prefs text"); }
// A string set from code may hold bytes that are not UTF-8, which JSON cannot; they are
// written as U+FFFD rather than failing the write (or the shutdown that makes it).
std::string detail::PrefsText() { return Store().Get().dump(-1, ' ', false, Json::error_handler_t::replace); }

void detail::SavePrefsIfChanged() {
  if (Engine::CurrentOrNull() && Store().changed) Prefs::Save();
}

}  // namespace zen
