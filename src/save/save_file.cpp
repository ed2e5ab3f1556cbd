// Reading and writing "save.json", the best-result rule and the unlock rule.
#include "save/save_file.h"

#include <charconv>
#include <fmt/format.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/startup.h"
#include "save/json_values.h"

namespace Vantrel::Save {

using Result = Vantrel::Save::LevelData;
using OrderedJson = nlohmann::ordered_json;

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

std::string SaveFile::Serialize(const SaveFile& save) {
  std::string out;
  out.reserve(64 + save._levelData.Count() * 56);
  auto to = std::back_inserter(out);
  fmt::format_to(to, R"({{"credits":{},"lastLevel":{},"levelData":{{)", save._credits, save._lastPlayedLevel);
  bool first = true;
  for (const auto& [key, result] : save._levelData) {
    fmt::format_to(to, R"({}"{}":{{"index":{},"stars":{},"isSucceeded":{}}})", first ? "" : ",", key, result->index,
                   static_cast<int32_t>(result->stars), result->isSucceeded);
    first = false;
  }
  fmt::format_to(to, R"(}},"LastSelectedLevel":{}}})", save._lastPlayedLevel);
  return out;
}

namespace {

// A member whose value is null counts as missing and leaves the start value.
const OrderedJson* Member(const OrderedJson& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

bool ReadLevelKey(const std::string& name, int32_t& out) {
  const char* end = name.data() + name.size();
  auto [ptr, ec] = std::from_chars(name.data(), end, out);
  return !name.empty() && ec == std::errc() && ptr == end;
}

bool ReadResult(const OrderedJson& j, std::shared_ptr<const Result>& out) {
  if (!j.is_object()) return false;
  int32_t index = 0, stars = 0;
  bool isSucceeded = false;
  if (auto* v = Member(j, "index"); v && !ReadInt32(*v, index)) return false;
  if (auto* v = Member(j, "stars"); v && (!ReadInt32(*v, stars) || stars < 0 || stars > 3)) return false;
  if (auto* v = Member(j, "isSucceeded")) {
    if (!v->is_boolean()) return false;
    isSucceeded = v->get<bool>();
  }
  out = std::make_shared<const Result>(index, 0, static_cast<Result::StarsCount>(stars), isSucceeded);
  return true;
}

}  // namespace

std::unique_ptr<SaveFile> SaveFile::Parse(std::string_view text, bool* isNull) {
  if (isNull) *isNull = false;
  // The later of "lastLevel" and "LastSelectedLevel" in the text wins; the parsed object
  // keeps one value per key, the last one, so the position of each key's last occurrence
  // decides.
  int position = 0, lastLevelAt = 0, lastSelectedAt = 0;
  auto watchKeys = [&](int depth, OrderedJson::parse_event_t event, OrderedJson& parsed) {
    if (event == OrderedJson::parse_event_t::key && depth == 1) {
      ++position;
      const auto& key = parsed.get_ref<const std::string&>();
      if (key == "lastLevel") lastLevelAt = position;
      else if (key == "LastSelectedLevel") lastSelectedAt = position;
    }
    return true;
  };
  const OrderedJson j = OrderedJson::parse(text.begin(), text.end(), watchKeys, /*allow_exceptions=*/false);
  if (j.is_null() && isNull) *isNull = true;
  if (!j.is_object()) return nullptr;

  std::unique_ptr<SaveFile> save(new SaveFile());
  if (auto* v = Member(j, "credits"); v && !ReadInt32(*v, save->_credits)) return nullptr;
  int32_t lastLevel = 0, lastSelected = 0;
  const auto* lastLevelValue = Member(j, "lastLevel");
  const auto* lastSelectedValue = Member(j, "LastSelectedLevel");
  if (lastLevelValue && !ReadInt32(*lastLevelValue, lastLevel)) return nullptr;
  if (lastSelectedValue && !ReadInt32(*lastSelectedValue, lastSelected)) return nullptr;
  if (lastLevelValue && (!lastSelectedValue || lastLevelAt > lastSelectedAt)) save->_lastPlayedLevel = lastLevel;
  else if (lastSelectedValue) save->_lastPlayedLevel = lastSelected;

  if (auto* results = Member(j, "levelData")) {
    if (!results->is_object()) return nullptr;
    for (const auto& [name, value] : results->items()) {
      if (value.is_null()) continue;
      int32_t key = 0;
      std::shared_ptr<const Result> result;
      if (!ReadLevelKey(name, key) || !ReadResult(value, result)) return nullptr;
      save->_levelData.Put(key, std::move(result));
    }
  }
  return save;
}

}  // namespace Vantrel::Save
