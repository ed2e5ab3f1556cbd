// The player's audio volumes, kept between runs in "settings.json".
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/reflection.h"

namespace Vantrel::Save {

class Settings {
  ZEN_RECORD(Settings)
 public:
  static constexpr const char* SETTINGS_FILE_NAME = "settings.json";

  // Empty until Load has run; afterwards never empty.
  static Settings* Instance() { return _instance.get(); }
  static void SetInstance(std::unique_ptr<Settings> settings) { _instance = std::move(settings); }

  // Start-up hook: reads the file of the current engine's data directory; never creates it.
  static void Load();
  // Writes Instance to the file Load read; a failed write is logged and changes nothing.
  static void Save();

  float EffectsVolume() const { return _effectsVolume; }
  void SetEffectsVolume(float value) { _effectsVolume = value; }
  float MusicVolume() const { return _musicVolume; }
  void SetMusicVolume(float value) { _musicVolume = value; }

  static std::string Serialize(const Settings& settings);
  // Null when the text holds no usable settings (the JSON literal null included).
  static std::unique_ptr<Settings> Parse(std::string_view text);

  // Where the settings live: fixed by Load from the data directory of the engine that is
  // running, so that every engine (one per test) reads and writes its own folder.
  static const std::filesystem::path& FilePath();

  // Forgets the loaded settings and their file, as at process start.
  static void ResetClassState() {
    _instance.reset();
    _filePath.clear();
  }

 private:
  static std::filesystem::path _filePath;
  static std::unique_ptr<Settings> _instance;
  float _effectsVolume = 1.0f;
  float _musicVolume = 0.2f;
};

}  // namespace Vantrel::Save
