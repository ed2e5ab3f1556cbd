// Reading and writing "settings.json".
#include "save/settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "save/json_values.h"

namespace Vantrel::Save {

// Keeps one Settings instance and the path of its file as shared static state. Load must run
// before Save: it fixes the path, reads the text through Parse and falls back to the default
// volumes when there is no usable file. Save writes the instance back through Serialize.
std::filesystem::path Settings::_filePath;
std::unique_ptr<Settings> Settings::_instance;

ZEN_REGISTER(Settings, "Vantrel.Save.Settings") {
  t.Property("EffectsVolume", &Settings::EffectsVolume, &Settings::SetEffectsVolume);
  t.Property("MusicVolume", &Settings::MusicVolume, &Settings::SetMusicVolume);
}

const std::filesystem::path& Settings::FilePath() {
  if (_filePath.empty()) _filePath = zen::PersistentDataPath() / SETTINGS_FILE_NAME;
  return _filePath;
}

void Settings::Load() {
  // Makes FilePath work the path out again; otherwise a second engine in the same process would
  // read the folder of the first.
  _filePath.clear();
  std::unique_ptr<Settings> loaded;
  if (auto text = zen::ReadWholeFile(FilePath())) loaded = Parse(*text);
  _instance = loaded ? std::move(loaded) : std::make_unique<Settings>();
}

void Settings::Save() {
  if (!_instance) {
    zen::LogError("settings", "Save called before the settings were loaded; nothing written");
    return;
  }
  if (auto why = zen::TryWriteFileAtomic(FilePath(), Serialize(*_instance)); !why.empty())
    zen::LogError("settings", "volumes not written to {}: {}; the old file is kept", FilePath().string(), why);
}

std::string Settings::Serialize(const Settings& settings) {
  std::string out = R"({"EffectsVolume":)";
  AppendFloat(out, settings._effectsVolume);
  out += R"(,"MusicVolume":)";
  AppendFloat(out, settings._musicVolume);
  out += '}';
  return out;
}

std::unique_ptr<Settings> Settings::Parse(std::string_view text) {
  // The content reader's depth limit keeps a hand-made file of deep nesting from
  // exhausting the stack at every start.
  zen::Json j;
  try {
    j = zen::ParseContentText(text, SETTINGS_FILE_NAME);
  } catch (const zen::ContentError&) {
    return nullptr;
  }
  // Valid JSON of another kind, such as an array or null, has no members to look up.
  if (!j.is_object()) return nullptr;
  auto settings = std::make_unique<Settings>();
  // A missing or null member keeps its default, while a value ReadFloat refuses rejects the whole
  // text. So {"MusicVolume":0.5} gives effects 1.0 and music 0.5.
  auto read = [&j](const char* key, float& field) {
    auto it = j.find(key);
    return it == j.end() || it->is_null() || ReadFloat(*it, field);
  };
  if (!read("EffectsVolume", settings->_effectsVolume) || !read("MusicVolume", settings->_musicVolume)) return nullptr;
  return settings;
}

}  // namespace Vantrel::Save
