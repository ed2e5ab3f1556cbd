// Reading and writing "save.json", the best-result rule and the unlock rule.
#include "save/save_file.h"

#include <limits>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/startup.h"

namespace Vantrel::Save {

using Result = Vantrel::Save::LevelData;

std::unique_ptr<SaveFile> SaveFile::_data;

ZEN_REGISTER(SaveFile, "Vantrel.Save.SaveFile") {
  t.Property("Credits", &SaveFile::Credits, &SaveFile::SetCredits);
  t.Property("LastSelectedLevel", &SaveFile::LastSelectedLevel, &SaveFile::SetLastSelectedLevel);
}

// After the data asset registry (20), before the settings (40) and the audio manager (50).
ZEN_STARTUP_HOOK(BeforeSceneLoad, 30, "SaveFile.LoadSaveFile") { SaveFile::LoadSaveFile(); }

// ---- results ----------------------------------------------------------------------------

const Result* LevelResults::Find(int32_t index) const {
  for (const auto& [key, value] : entries_)
    if (key == index) return value.get();
  return nullptr;
}

void LevelResults::Put(int32_t index, std::shared_ptr<const Result> stored) {
  for (auto& entry : entries_)
    if (entry.first == index) {
      entry.second = std::move(stored);
      return;
    }
  entries_.emplace_back(index, std::move(stored));
}

void LevelResults::Remove(int32_t index) {
  std::erase_if(entries_, [index](const Entry& e) { return e.first == index; });
}

// ---- progress rules -----------------------------------------------------------------------

void SaveFile::LoadSaveFile() { _data = Load(); }

std::filesystem::path SaveFile::FilePath() { return zen::PersistentDataPath() / SAVE_FILE_NAME; }

void SaveFile::SetCredits(int32_t value) {
  if (value == _credits) return;
  if (value < 0) {
    _credits = 0;
    return;
  }
  _credits = value;
  Save();
}

void SaveFile::SetLastSelectedLevel(int32_t value) {
  _lastPlayedLevel = value;
  Save();
}

// A new level's result is written at once. A result with at least as many stars replaces
// the stored one; it is written at once too when that changes what the file holds, so a
// better rating is never lost to a quit before the next write.
void SaveFile::Add(const Result& value) {
  const Result* stored = _levelData.Find(value.index);
  if (!stored) {
    _levelData.Put(value.index, std::make_shared<const Result>(value));
    Save();
    return;
  }
  if (value.stars < stored->stars) return;
  const bool changesFile =
      value.stars != stored->stars || value.index != stored->index || value.isSucceeded != stored->isSucceeded;
  _levelData.Put(value.index, std::make_shared<const Result>(value));
  if (changesFile) Save();
}

bool SaveFile::IsAvailable(int32_t index) const {
  if (index == 0 || _levelData.Contains(index)) return true;
  return index != std::numeric_limits<int32_t>::min() && _levelData.Contains(index - 1);
}

// ---- the file -----------------------------------------------------------------------------

std::unique_ptr<SaveFile> SaveFile::Load() {
  const auto path = FilePath();
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (!exists && !ec) return std::unique_ptr<SaveFile>(new SaveFile());
  std::unique_ptr<SaveFile> save;
  bool isNull = false;
  if (auto text = zen::ReadWholeFile(path)) save = Parse(*text, &isNull);
  if (!save) {
    save.reset(new SaveFile());
    save->_unreadableFileOnDisk = !isNull;
  }
  return save;
}

void SaveFile::Save() {
  SaveFile* data = Data();
  if (!data) return;
  const auto path = FilePath();
  if (data->_unreadableFileOnDisk) {
    if (!SetAsideUnreadableFile(path)) return;
    data->_unreadableFileOnDisk = false;
  }
  if (!zen::WriteFileAtomic(path, Serialize(*data)))
    zen::LogError("save", "progress not written to {}; it is kept in memory until the next write", path.string());
}

// The old progress stays recoverable as "save.json.bad". When that cannot be done the
// write is skipped rather than destroying the file, and the next write tries again.
bool SaveFile::SetAsideUnreadableFile(const std::filesystem::path& path) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(path, ec);
  if (!ec && !exists) return true;
  auto aside = path;
  aside += ".bad";
  if (!ec) std::filesystem::rename(path, aside, ec);
  if (ec) {
    zen::LogError("save", "could not move unreadable {} aside to {} ({}); progress not written", path.string(),
                  aside.string(), ec.message());
    return false;
  }
  zen::LogWarning("save", "unreadable {} moved aside to {}", path.string(), aside.string());
  return true;
}

}  // namespace Vantrel::Save
