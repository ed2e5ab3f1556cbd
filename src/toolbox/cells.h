// Spreadsheet cell types: check a text cell against a column type and turn it into a value
// literal for generated data ("1.5f", "true", quoted strings, "[1,0]" number lists).
// Numbers are read and written in the invariant format (decimal point, no grouping),
// whatever the process locale, because the results are code literals.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace Spreadsheets {

enum class VarType : int32_t { _Vector2 = 0, _Vector3 = 1, _bool = 2, _float = 3, _int = 4, _string = 5 };

class SpreadsheetType {
 public:
  SpreadsheetType(VarType varType, std::string keyWord, bool commaValue = false)
      : type(varType), columnKeyWord(std::move(keyWord)), isCommaValue(commaValue) {}
  virtual ~SpreadsheetType() = default;

  const VarType type;
  const std::string columnKeyWord;
  const bool isCommaValue;

  virtual std::string GetTypeName(const std::string& cellValue, const std::string& columnName) const;
  virtual bool IsValid(const std::string& cell) const;
  virtual std::string GetValue(const std::string& cell, const std::string& columnName = "") const;

  // Removes every space and tab, then any other white space at both ends.
  std::string Trim(const std::string& cell) const;
};

class SpreadsheetBool : public SpreadsheetType {
 public:
  explicit SpreadsheetBool(VarType varType = VarType::_bool, std::string keyWord = "bool", bool commaValue = false)
      : SpreadsheetType(varType, std::move(keyWord), commaValue) {}
  bool IsValid(const std::string& cell) const override;
  // "1" and "0" as well as the words true and false (any case).
  bool TryParse(const std::string& cell, bool& value) const;
  std::string GetValue(const std::string& cell, const std::string& columnName = "") const override;
};

class SpreadsheetFloat : public SpreadsheetType {
 public:
  SpreadsheetFloat() : SpreadsheetType(VarType::_float, "float") {}
  bool IsValid(const std::string& cell) const override;
  std::string GetValue(const std::string& cell, const std::string& columnName = "") const override;
};

class SpreadsheetInt : public SpreadsheetType {
 public:
  SpreadsheetInt() : SpreadsheetType(VarType::_int, "int") {}
  bool IsValid(const std::string& cell) const override;
  std::string GetValue(const std::string& cell, const std::string& columnName = "") const override;
};

class SpreadsheetString : public SpreadsheetType {
 public:
  SpreadsheetString() : SpreadsheetType(VarType::_string, "string") {}
  bool IsValid(const std::string& cell) const override;
  std::string GetValue(const std::string& cell, const std::string& columnName = "") const override;
};

// Comma-separated vectors of `n` numbers.
class SpreadsheetVectorBase : public SpreadsheetType {
 public:
  bool IsValid(const std::string& cell) const override;
  std::string GetValue(const std::string& cell, const std::string& columnName = "") const override;

 protected:
  SpreadsheetVectorBase(VarType varType, std::string keyWord, int n, std::string blankPart, std::string emptyCell)
      : SpreadsheetType(varType, std::move(keyWord), true),
        n_(n),
        blankPart_(std::move(blankPart)),
        emptyCell_(std::move(emptyCell)) {}

 private:
  int n_;
  std::string blankPart_;
  std::string emptyCell_;
};

class SpreadsheetVector2 : public SpreadsheetVectorBase {
 public:
  SpreadsheetVector2() : SpreadsheetVectorBase(VarType::_Vector2, "Vector2", 2, "0", "[0.0,0.0]") {}
};

class SpreadsheetVector3 : public SpreadsheetVectorBase {
 public:
  SpreadsheetVector3() : SpreadsheetVectorBase(VarType::_Vector3, "Vector3", 3, "0.0", "[0.0,0.0,0.0]") {}
};

// Number texts in the invariant format; white space at both ends is tolerated.
bool ParseFloat(std::string_view text, float& value);
bool ParseInt(std::string_view text, int32_t& value);
// The shortest text that reads back as `value` ("1.5", "0.1", "2").
std::string FormatFloat(float value);

}  // namespace Spreadsheets
