// The player's progress kept in "save.json": credits, the last selected level and the best
// result of every won level, with the rule that unlocks levels.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/reflection.h"
#include "save/runtime_level.h"

namespace Vantrel::Save {

// Stored results by level index, in the order they were first stored. Finding, adding and
// removing take constant time, so reading a file of n results takes time linear in n.
class LevelResults {
 public:
  using Entry = std::pair<int32_t, std::shared_ptr<const LevelData>>;

  // Null when nothing is stored for `index`.
  const LevelData* Find(int32_t index) const;
  bool Contains(int32_t index) const { return Find(index) != nullptr; }
  size_t Count() const { return at_.size(); }
  std::vector<Entry>::const_iterator begin() const {
    Compact();
    return entries_.begin();
  }
  std::vector<Entry>::const_iterator end() const {
    Compact();
    return entries_.end();
  }

 private:
  friend class SaveFile;
  friend class SaveFileReader;
  // Adds under a new key, or replaces the value of an existing one in its place.
  void Put(int32_t index, std::shared_ptr<const LevelData> value);
  void Remove(int32_t index);
  void Clear() {
    entries_.clear();
    at_.clear();
  }
  // Drops the places of removed entries (left empty by Remove) before anyone looks.
  void Compact() const;

  mutable std::vector<Entry> entries_;
  mutable std::unordered_map<int32_t, size_t> at_;  // key -> place in entries_
};

// Inside the class the names LevelData and Save are its own members, so the result type is
// spelled with its full namespace there.
class SaveFile {
  ZEN_RECORD(SaveFile)
 public:
  static constexpr const char* SAVE_FILE_NAME = "save.json";

  // Empty until LoadSaveFile has run.
  static SaveFile* Data() { return _data.get(); }
  // Start-up hook: reads the file of the current engine's data directory into Data.
  static void LoadSaveFile();

  int32_t Credits() const { return _credits; }
  // An equal value does nothing; a negative one stores 0 without writing the file; any
  // other value is stored and written.
  void SetCredits(int32_t value);
  int32_t LastSelectedLevel() const { return _lastPlayedLevel; }
  // Writes the file every time, even when the value is unchanged.
  void SetLastSelectedLevel(int32_t value);
  const LevelResults& LevelData() const { return _levelData; }

  // Keeps the best result per level: a result with at least as many stars replaces the
  // stored one. The file is written for a new level and for a change of what it holds.
  void Add(const Vantrel::Save::LevelData& value);
  // Level 0, every stored level and the level after each stored one may be played.
  bool IsAvailable(int32_t index) const;

  // The file's text form, and back. Parse keeps what it can read of damaged text and says
  // so in `damaged`; it gives null when the text holds no object of progress at all, and
  // `isNull` tells the JSON literal null apart from broken text.
  static std::string Serialize(const SaveFile& save);
  static std::unique_ptr<SaveFile> Parse(std::string_view text, bool* isNull = nullptr, bool* damaged = nullptr);

  static std::filesystem::path FilePath();

  // Forgets the loaded progress, as at process start; the test harness runs many games in
  // one process.
  static void ResetClassState() { _data.reset(); }

 private:
  friend class SaveFileReader;
  SaveFile() = default;
  static std::unique_ptr<SaveFile> Load();
  static void Save();
  // Moves an unreadable file found at load aside before it is first replaced.
  static bool SetAsideDamagedFile(const std::filesystem::path& path);

  static std::unique_ptr<SaveFile> _data;
  int32_t _credits = 0;
  int32_t _lastPlayedLevel = 0;
  LevelResults _levelData;
  bool _damagedFileOnDisk = false;
};

}  // namespace Vantrel::Save
