// The spreadsheet cell types over tables of cells.
#include "toolbox/cells.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Spreadsheets;

namespace {

// Feeds raw cell texts to the spreadsheet types and pins two separate answers for each: the text
// GetValue produces and the verdict of IsValid. The answers are held apart because GetValue still
// returns something for a cell that IsValid rejects; an empty int cell gives 0 and is invalid. The
// tables go through Check, which sees a type only through its base class. The last test covers
// what the tables leave out: type names, kinds and the behaviour of the base class itself.
struct Case {
  const char* cell;
  const char* value;
  bool valid;
};

// Takes the type by base reference, so the answers come through virtual calls. The brackets in the
// messages make leading and trailing blanks of a failing cell visible.
void Check(const SpreadsheetType& type, std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(type.GetValue(c.cell, "column"), c.value) << type.columnKeyWord << " cell [" << c.cell << "]";
    EXPECT_EQ(type.IsValid(c.cell), c.valid) << type.columnKeyWord << " cell [" << c.cell << "]";
  }
}

TEST(Cells, Bool) {
  // Blanks are removed inside the word as well as around it, so " ye s\t" comes back as "yes", and
  // the case is lowered. Only the words true and false are valid.
  Check(SpreadsheetBool(), {
                               {" 1 ", "true", false},  // GetValue takes 1 and 0, IsValid does not
                               {"0", "false", false},
                               {"", "false", false},
                               {" TRUE ", "true", true},
                               {"False", "false", true},
                               {" ye s\t", "yes", false},
                           });
}

TEST(Cells, Float) {
  // A number is parsed and written anew with an f suffix, so 1e3 becomes 1000f. Text that is no
  // finite number loses its blanks, keeps its case and gets no suffix.
  Check(SpreadsheetFloat(), {
                                {"", "0f", false},
                                {" 1.5 ", "1.5f", true},
                                {"0.1", "0.1f", true},
                                {"-2", "-2f", true},
                                {"1e3", "1000f", true},
                                {" a b\t", "ab", false},
                                {"inf", "inf", false},  // no float literal is infinite or not a number
                                {" -Infinity ", "-Infinity", false},
                                {"nan", "nan", false},
                            });
}

TEST(Cells, Int) {
  // The last row does not fit a 32-bit int, whose largest value is 2147483647, so it is rejected
  // and handed back as text.
  Check(SpreadsheetInt(), {
                              {"   ", "0", false},
                              {" 42 ", "42", true},
                              {"-7", "-7", true},
                              {" x y ", " x y ", false},  // returned untrimmed
                              {"1.5", "1.5", false},
                              {"99999999999", "99999999999", false},
                          });
}

TEST(Cells, String) {
  // The carriage return and the line feed each turn into their own \n escape, which is why one
  // line break in the cell gives two.
  Check(SpreadsheetString(), {
                                 {"a\"\r\nb", "\"a\\\"\\n\\nb\"", true},
                                 {"plain text", "\"plain text\"", true},
                                 {"", "\"\"", true},
                                 {"C:\\dir\\", "\"C:\\\\dir\\\\\"", true},  // a backslash stays a backslash
                             });
}

TEST(Cells, Vectors) {
  // A gap after the last comma is filled with 0, while a wholly empty cell gives 0.0 for both
  // parts. Brackets are put around the text even when the count of numbers is wrong.
  Check(SpreadsheetVector2(), {
                                  {"1,", "[1,0]", false},
                                  {"", "[0.0,0.0]", false},
                                  {" 1 , 2.5 ", "[1,2.5]", true},
                                  {"3", "[3]", false},          // no comma
                                  {"1,2,3", "[1,2,3]", false},  // three numbers
                                  {"1,x", "[1,x]", false},
                              });
  Check(SpreadsheetVector3(), {
                                  {"1,,2", "[1,0.0,2]", false},
                                  {"", "[0.0,0.0,0.0]", false},
                                  {"0.5,1,-1", "[0.5,1,-1]", true},
                                  {"1,inf,nan", "[1,inf,nan]", false},
                              });
}

TEST(Cells, TypeNamesAndBaseBehaviour) {
  // The three arrays run in parallel: entry i of each describes the same type.
  const std::unique_ptr<SpreadsheetType> types[] = {
      std::make_unique<SpreadsheetBool>(),    std::make_unique<SpreadsheetFloat>(),
      std::make_unique<SpreadsheetInt>(),     std::make_unique<SpreadsheetString>(),
      std::make_unique<SpreadsheetVector2>(), std::make_unique<SpreadsheetVector3>()};
  const char* names[] = {"bool", "float", "int", "string", "Vector2", "Vector3"};
  const VarType kinds[] = {VarType::_bool,   VarType::_float,   VarType::_int,
                           VarType::_string, VarType::_Vector2, VarType::_Vector3};
  for (size_t i = 0; i < std::size(types); ++i) {
    EXPECT_EQ(types[i]->GetTypeName("ignored", "ignored"), names[i]);
    EXPECT_EQ(types[i]->type, kinds[i]);
    // The two vector types sit last, at 4 and 5; a type inserted before them moves this bound.
    EXPECT_EQ(types[i]->isCommaValue, i >= 4);
  }
  // The bare base class accepts no cell and answers "null", whatever kind it was built with.
  SpreadsheetType base(VarType::_int, "custom");
  EXPECT_FALSE(base.IsValid("1"));
  EXPECT_EQ(base.GetValue("1", ""), "null");
  EXPECT_EQ(base.Trim(" 1 ,\t2 \n"), "1,2");
  // A keyword given to the constructor replaces the built-in name "bool".
  SpreadsheetBool custom(VarType::_string, "flag", true);
  EXPECT_EQ(custom.GetTypeName("", ""), "flag");
}

}  // namespace
