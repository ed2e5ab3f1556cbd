// The text of "save.json": written member by member in a fixed order, read by a streaming
// reader that fills a SaveFile directly and keeps all the progress it can read.
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "save/save_file.h"

namespace Vantrel::Save {

namespace {

void AppendInt(std::string& out, int32_t value) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

}  // namespace

std::string SaveFile::Serialize(const SaveFile& save) {
  std::string out;
  out.reserve(80 + save._levelData.Count() * 56);
  out += R"({"credits":)";
  AppendInt(out, save._credits);
  out += R"(,"lastLevel":)";
  AppendInt(out, save._lastPlayedLevel);
  out += R"(,"levelData":{)";
  bool first = true;
  for (const auto& [key, result] : save._levelData) {
    out += first ? "\"" : ",\"";
    first = false;
    AppendInt(out, key);
    out += R"(":{"index":)";
    AppendInt(out, result->index);
    out += R"(,"stars":)";
    AppendInt(out, static_cast<int32_t>(result->stars));
    out += result->isSucceeded ? R"(,"isSucceeded":true})" : R"(,"isSucceeded":false})";
  }
  out += R"(},"LastSelectedLevel":)";
  AppendInt(out, save._lastPlayedLevel);
  out += '}';
  return out;
}

// Members are taken by key and unknown ones skipped whole. For a key that occurs more than
// once its last value counts, a null value counts as missing, and of "lastLevel" and
// "LastSelectedLevel" the one that comes later in the text gives the last level. The key of
// a result is its member name; a later result under the same key replaces the earlier one
// in its place.
//
// A damaged file (edited by hand, cut short by a full disk) costs no more than its damage:
// a value that cannot be used counts as missing, a result under a key that is no level
// number is skipped, and text that stops making sense ends the reading with what came
// before it kept. The reader says whether it met any such damage.
class SaveFileReader {
 public:
  using Json = nlohmann::ordered_json;

  explicit SaveFileReader(SaveFile& save) : save_(save) {}

  bool isNull() const { return rootIsNull_; }
  bool readAnObject() const { return rootOpened_; }
  bool damaged() const { return damaged_; }
  void Finish() {
    save_._credits = credits_.value_or(0);
    if (lastLevel_ && (!lastSelected_ || lastLevelAt_ > lastSelectedAt_))
      save_._lastPlayedLevel = *lastLevel_;
    else
      save_._lastPlayedLevel = lastSelected_.value_or(0);
  }

  // ---- the streaming parser's callbacks ----
  bool null() { return Scalar(Kind::Null); }
  bool boolean(bool v) {
    bool_ = v;
    return Scalar(Kind::Bool);
  }
  bool number_integer(Json::number_integer_t v) { return Number(v >= kMin && v <= kMax, v); }
  bool number_unsigned(Json::number_unsigned_t v) {
    return Number(v <= static_cast<uint64_t>(kMax), static_cast<int64_t>(v <= static_cast<uint64_t>(kMax) ? v : 0));
  }
  bool number_float(Json::number_float_t v, const Json::string_t&) {
    const bool integral = v >= kMin && v <= kMax && v == std::trunc(v);
    return Number(integral, integral ? static_cast<int64_t>(v) : 0);
  }
  bool string(Json::string_t&) { return Scalar(Kind::Other); }
  bool binary(Json::binary_t&) { return Scalar(Kind::Other); }
  bool start_object(std::size_t) { return Open(true); }
  bool start_array(std::size_t) { return Open(false); }
  bool end_object() { return Close(true); }
  bool end_array() { return Close(false); }
  bool key(Json::string_t& k);
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    damaged_ = true;
    return false;
  }

 private:
  enum class Kind { Null, Bool, Int, Other };
  enum class Field { Other, Credits, LastLevel, LastSelected, LevelData, Index, Stars, IsSucceeded };
  static constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  static constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

  bool Number(bool fitsInt32, int64_t v) {
    int_ = static_cast<int32_t>(v);
    return Scalar(fitsInt32 ? Kind::Int : Kind::Other);
  }
  // A value of the wrong kind counts as missing; the reading goes on.
  bool Unusable() {
    damaged_ = true;
    return true;
  }
  bool Scalar(Kind kind);
  bool Open(bool object);
  bool Close(bool object);
  bool SetInt(std::optional<int32_t>& field, Kind kind, int32_t v) {
    if (kind == Kind::Null || kind == Kind::Int) {
      field = kind == Kind::Int ? std::optional<int32_t>(v) : std::nullopt;
      return true;
    }
    field.reset();
    return Unusable();
  }

  SaveFile& save_;
  int depth_ = 0;      // containers open: 1 the file's object, 2 "levelData", 3 one result
  int skipFrom_ = -1;  // depth at which a skipped container began
  Field field_ = Field::Other;
  bool rootIsNull_ = false;
  bool rootOpened_ = false;
  bool damaged_ = false;
  bool skipNextResult_ = false;  // its key is no level number
  bool bool_ = false;
  int32_t int_ = 0;
  int position_ = 0, lastLevelAt_ = 0, lastSelectedAt_ = 0;
  std::optional<int32_t> credits_, lastLevel_, lastSelected_;
  int32_t levelKey_ = 0;
  std::optional<int32_t> index_, stars_;
  bool isSucceeded_ = false;
};

bool SaveFileReader::key(Json::string_t& k) {
  if (skipFrom_ >= 0) return true;
  if (depth_ == 1) {
    ++position_;
    field_ = k == "credits"             ? Field::Credits
             : k == "lastLevel"         ? Field::LastLevel
             : k == "LastSelectedLevel" ? Field::LastSelected
             : k == "levelData"         ? Field::LevelData
                                        : Field::Other;
    if (field_ == Field::LastLevel) lastLevelAt_ = position_;
    if (field_ == Field::LastSelected) lastSelectedAt_ = position_;
    return true;
  }
  if (depth_ == 2) {
    const char* end = k.data() + k.size();
    auto [ptr, ec] = std::from_chars(k.data(), end, levelKey_);
    skipNextResult_ = k.empty() || ec != std::errc() || ptr != end;
    if (skipNextResult_) damaged_ = true;
    return true;
  }
  field_ = k == "index"         ? Field::Index
           : k == "stars"       ? Field::Stars
           : k == "isSucceeded" ? Field::IsSucceeded
                                : Field::Other;
  return true;
}

bool SaveFileReader::Scalar(Kind kind) {
  if (skipFrom_ >= 0) return true;
  switch (depth_) {
    case 0: rootIsNull_ = kind == Kind::Null; return rootIsNull_;  // no progress in anything but an object
    case 1:
      switch (field_) {
        case Field::Credits: return SetInt(credits_, kind, int_);
        case Field::LastLevel: return SetInt(lastLevel_, kind, int_);
        case Field::LastSelected: return SetInt(lastSelected_, kind, int_);
        case Field::LevelData:
          if (kind != Kind::Null) return Unusable();
          save_._levelData.Clear();
          return true;
        default: return true;
      }
    case 2:
      if (std::exchange(skipNextResult_, false)) return true;
      if (kind != Kind::Null) return Unusable();
      save_._levelData.Remove(levelKey_);
      return true;
    default:
      switch (field_) {
        case Field::Index: return SetInt(index_, kind, int_);
        case Field::Stars:
          if (kind == Kind::Int && (int_ < 0 || int_ > 3)) kind = Kind::Other;
          return SetInt(stars_, kind, int_);
        case Field::IsSucceeded:
          isSucceeded_ = kind == Kind::Bool && bool_;
          return kind == Kind::Null || kind == Kind::Bool || Unusable();
        default: return true;
      }
  }
}

bool SaveFileReader::Open(bool object) {
  if (skipFrom_ < 0) {
    const bool known = field_ != Field::Other;
    if (depth_ == 0) {
      if (!object) return false;  // no progress in anything but an object
      rootOpened_ = true;
    } else if (depth_ == 2 && object && !std::exchange(skipNextResult_, false)) {
      index_.reset();
      stars_.reset();
      isSucceeded_ = false;
    } else if (depth_ == 1 && field_ == Field::LevelData && object) {
      save_._levelData.Clear();
    } else {
      // Something else where a number, a flag or a result was expected is damage; an
      // unknown member is not.
      if (known || depth_ == 2) damaged_ = true;
      skipFrom_ = depth_;
    }
  }
  ++depth_;
  return true;
}

bool SaveFileReader::Close(bool object) {
  --depth_;
  if (skipFrom_ >= 0) {
    if (depth_ == skipFrom_) skipFrom_ = -1;
    return true;
  }
  if (object && depth_ == 2)
    save_._levelData.Put(
        levelKey_, std::make_shared<const Vantrel::Save::LevelData>(
                       index_.value_or(0), 0, static_cast<LevelData::StarsCount>(stars_.value_or(0)), isSucceeded_));
  return true;
}

std::unique_ptr<SaveFile> SaveFile::Parse(std::string_view text, bool* isNull, bool* damaged) {
  std::unique_ptr<SaveFile> save(new SaveFile());
  SaveFileReader reader(*save);
  const bool ok = nlohmann::ordered_json::sax_parse(text.begin(), text.end(), &reader);
  if (isNull) *isNull = ok && reader.isNull();
  if (damaged) *damaged = !ok || reader.damaged();
  if (!reader.readAnObject()) return nullptr;
  reader.Finish();
  return save;
}

}  // namespace Vantrel::Save
