// The spreadsheet cell types.
#include "toolbox/cells.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace Spreadsheets {
namespace {

// Turns the text of a spreadsheet cell into the text of a literal: a bool, a float, an int, a
// quoted string or a bracketed list of numbers. IsValid tells whether a cell fits a type and
// GetValue writes the literal. The two differ on purpose-built edge cases: GetValue also fills
// blank cells with a default and passes on text it cannot parse instead of failing. Numbers are
// read with from_chars and written with to_chars, so the decimal point is a dot in every locale.
bool IsSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

std::string_view TrimEnds(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Only `a` is folded to lower case, so `b` must be given in lower case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

// The word true or false in any case, white space at both ends allowed.
bool ParseWord(std::string_view cell, bool& value) {
  std::string_view s = TrimEnds(cell);
  if (EqualsIgnoreCase(s, "true")) return value = true, true;
  if (EqualsIgnoreCase(s, "false")) return value = false, true;
  return false;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Runs one step past the last character so that the final part is added too: "1,,2" gives "1",
  // "" and "2", and an empty string gives one empty part.
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

// Strips one leading '+', which from_chars does not take but a number text may carry.
std::string_view NumberBody(std::string_view s) {
  s = TrimEnds(s);
  // A second sign keeps the '+' in place, so "+-5" is refused by from_chars instead of being read
  // as -5.
  if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
  return s;
}

}  // namespace

// Infinities and not-a-number read as no number: no float literal writes them.
bool ParseFloat(std::string_view text, float& value) {
  std::string_view s = NumberBody(text);
  if (s.empty()) return false;
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // The whole text must be used up, so "1.5x" is no number. `value` is left untouched on failure.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParseInt(std::string_view text, int32_t& value) {
  std::string_view s = NumberBody(text);
  if (s.empty()) return false;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // "1.5" fails because reading stops at the dot, and "2147483648" fails as out of range.
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  value = v;
  return true;
}

std::string FormatFloat(float value) {
  char buf[64];
  // Without a precision, to_chars writes the shortest text that reads back as the same float, so
  // 2.50 becomes "2.5".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

std::string SpreadsheetType::GetTypeName(const std::string&, const std::string&) const { return columnKeyWord; }
bool SpreadsheetType::IsValid(const std::string&) const { return false; }
std::string SpreadsheetType::GetValue(const std::string&, const std::string&) const { return "null"; }

// Spaces and tabs go from inside the cell as well, so "1 000" becomes "1000"; line breaks go only
// from the ends.
std::string SpreadsheetType::Trim(const std::string& cell) const {
  std::string out;
  out.reserve(cell.size());
  for (char ch : cell)
    if (ch != ' ' && ch != '\t') out.push_back(ch);
  return std::string(TrimEnds(out));
}

// Takes only the words: "1" is not valid here, although GetValue turns it into true.
bool SpreadsheetBool::IsValid(const std::string& cell) const {
  bool ignored = false;
  return ParseWord(cell, ignored);
}

bool SpreadsheetBool::TryParse(const std::string& cell, bool& value) const {
  std::string_view s = TrimEnds(cell);
  if (s == "1") return value = true, true;
  if (s == "0") return value = false, true;
  if (ParseWord(s, value)) return true;
  value = false;
  return false;
}

std::string SpreadsheetBool::GetValue(const std::string& cell, const std::string&) const {
  std::string c = Trim(cell);
  if (c.empty()) return "false";
  bool value = false;
  if (TryParse(c, value)) return value ? "true" : "false";
  return c;
}

bool SpreadsheetFloat::IsValid(const std::string& cell) const {
  float ignored = 0;
  return ParseFloat(cell, ignored);
}

std::string SpreadsheetFloat::GetValue(const std::string& cell, const std::string&) const {
  std::string c = Trim(cell);
  if (c.empty()) return "0f";
  float value = 0;
  if (ParseFloat(c, value)) return FormatFloat(value) + "f";
  return c;
}

bool SpreadsheetInt::IsValid(const std::string& cell) const {
  int32_t ignored = 0;
  return ParseInt(cell, ignored);
}

std::string SpreadsheetInt::GetValue(const std::string& cell, const std::string&) const {
  // Inner spaces are kept, unlike in the float type, so "1 000" does not parse and is returned as
  // it stands.
  if (TrimEnds(cell).empty()) return "0";
  int32_t value = 0;
  if (ParseInt(cell, value)) return std::to_string(value);
  return cell;
}

bool SpreadsheetString::IsValid(const std::string&) const { return true; }

// Backslashes are escaped too, so that the literal always reads back as the cell's text.
std::string SpreadsheetString::GetValue(const std::string& cell, const std::string&) const {
  std::string out = "\"";
  for (char ch : cell) {
    switch (ch) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n':
      case '\r': out += "\\n"; break;
      default: out.push_back(ch);
    }
  }
  return out + "\"";
}

bool SpreadsheetVectorBase::IsValid(const std::string& cell) const {
  if (cell.find(',') == std::string::npos) return false;
  auto parts = Split(cell, ',');
  // A blank part also fails, in the loop below, so with three components "1,,3" is not valid,
  // while "1, 2, 3" is.
  if (static_cast<int>(parts.size()) != n_) return false;
  float ignored = 0;
  for (auto& p : parts)
    if (!ParseFloat(p, ignored)) return false;
  return true;
}

std::string SpreadsheetVectorBase::GetValue(const std::string& cell, const std::string&) const {
  std::string c = Trim(cell);
  if (c.empty()) return emptyCell_;
  std::string out = "[";
  bool first = true;
  // The number of parts is not checked against n_, and each part is handled alone: "1, ,2.50"
  // gives "[1,", then blankPart_, then ",2.5]".
  for (auto& part : Split(c, ',')) {
    if (!first) out += ",";
    first = false;
    float value = 0;
    if (TrimEnds(part).empty())
      out += blankPart_;
    else if (ParseFloat(part, value))
      out += FormatFloat(value);
    else
      out += std::string(TrimEnds(part));
  }
  return out + "]";
}

}  // namespace Spreadsheets
