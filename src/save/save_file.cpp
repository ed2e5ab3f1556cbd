// Reading and writing "save.json", the best-result rule and the unlock rule.
#include "save/save_file.h"

#include <limits>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace Vantrel::Save {

using Result = Vantrel::Save::LevelData;

std::unique_ptr<SaveFile> SaveFile::_data;

ZEN_REGISTER(SaveFile, "Vantrel.Save.SaveFile") {
  t.Property("Credits", &SaveFile::Credits, &SaveFile::SetCredits);
  t.Property("LastSelectedLevel", &SaveFile::LastSelectedLevel, &SaveFile::SetLastSelectedLevel);
}

// ---- results ----------------------------------------------------------------------------

const Result* LevelResults::Find(int32_t index) const {
  auto it = at_.find(index);
  return it == at_.end() ? nullptr : entries_[it->second].second.get();
}

void LevelResults::Put(int32_t index, std::shared_ptr<const Result> stored) {
  auto [it, added] = at_.try_emplace(index, entries_.size());
  if (added)
    entries_.emplace_back(index, std::move(stored));
  else
    entries_[it->second].second = std::move(stored);
}

void LevelResults::Remove(int32_t index) {
  auto it = at_.find(index);
  if (it == at_.end()) return;
  entries_[it->second].second.reset();
  at_.erase(it);
}

void LevelResults::Compact() const {
  if (entries_.size() == at_.size()) return;
  std::erase_if(entries_, [](const Entry& e) { return !e.second; });
  for (size_t i = 0; i < entries_.size(); ++i) at_[entries_[i].first] = i;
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
  bool isNull = false, damaged = true;
  if (auto text = zen::ReadWholeFile(path)) save = Parse(*text, &isNull, &damaged);
  if (!save) save.reset(new SaveFile());
  // The damaged file is set aside at the first write, so what could not be read is not lost.
  save->_damagedFileOnDisk = damaged && !isNull;
  if (save->_damagedFileOnDisk)
    zen::LogWarning("save", "{} is damaged; kept the progress it was possible to read ({} credits, {} levels)",
                    path.string(), save->_credits, save->_levelData.Count());
  return save;
}

void SaveFile::Save() {
  SaveFile* data = Data();
  if (!data) return;
  const auto path = FilePath();
  if (data->_damagedFileOnDisk) {
    if (!SetAsideDamagedFile(path)) return;
    data->_damagedFileOnDisk = false;
  }
  if (auto why = zen::TryWriteFileAtomic(path, Serialize(*data)); !why.empty())
    zen::LogError("save", "progress not written to {}: {}; the old file is kept and the progress stays in memory",
                  path.string(), why);
}

// The old progress stays recoverable as "save.json.bad"; copies set aside earlier move on to
// "save.json.bad.1" .. "save.json.bad.4", so the last five broken files are kept. When that
// cannot be done the write is skipped rather than destroying a file, and the next write
// tries again.
bool SaveFile::SetAsideDamagedFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const bool exists = fs::exists(path, ec);
  if (!ec && !exists) return true;
  auto aside = [&path](int n) {
    auto p = path;
    p += n == 0 ? ".bad" : ".bad." + std::to_string(n);
    return p;
  };
  constexpr int kKept = 5;
  if (!ec) fs::remove(aside(kKept - 1), ec);
  for (int n = kKept - 2; n >= 0 && !ec; --n)
    if (fs::exists(aside(n), ec) && !ec) fs::rename(aside(n), aside(n + 1), ec);
  if (!ec) fs::rename(path, aside(0), ec);
  if (ec) {
    zen::LogError("save", "could not move the damaged {} aside to {} ({}); progress not written", path.string(),
                  aside(0).string(), ec.message());
    return false;
  }
  zen::LogWarning("save", "the damaged {} moved aside to {}", path.string(), aside(0).string());
  return true;
}

}  // namespace Vantrel::Save
