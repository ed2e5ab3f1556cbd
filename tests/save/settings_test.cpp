// "settings.json": the float form, exact bytes, reading by key, unusable files, and the
// data folder each engine reads and writes.
#include "save/settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "save/json_values.h"
#include "save_fixture.h"

using save_test::ReadText;
using save_test::WriteText;
using Vantrel::Save::FormatFloat;
using Vantrel::Save::Settings;

namespace {

// Drives the static Settings interface against a real "settings.json" in the fixture's private
// folder. A test writes raw text or starts with no file, loads, then compares the two volumes and
// the exact bytes on disk. The loaded instance is class-wide state, so each helper loads first and
// fetches the instance afterwards, and tests take a new reference after every load. The float
// tests need no engine, because they call the formatter and parser directly.
class SettingsTest : public save_test::DataDirTest {
 protected:
  std::filesystem::path path() const { return file("settings.json"); }
  Settings& Load() {
    Settings::Load();
    return *Settings::Instance();
  }
  Settings& LoadFrom(const std::string& text) {
    WriteText(path(), text);
    return Load();
  }
};

}  // namespace

TEST(FloatTextTest, ShortestFormThatReadsBackWithADecimalPoint) {
  // The expected text is the fewest digits that still give the same float: 1.0f / 3 needs all
  // eight of 0.33333334, while 0.2f needs one. Small exponents stay in plain form (0.00001) and
  // 1e-7 switches to an exponent. JSON has no NaN or infinity, so both become null.
  const std::vector<std::pair<float, const char*>> cases = {
      {1.0f, "1.0"},
      {0.2f, "0.2"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {0.5f, "0.5"},
      {0.1f, "0.1"},
      {1.0f / 3, "0.33333334"},
      {100.0f, "100.0"},
      {0.75f, "0.75"},
      {16777216.0f, "16777216.0"},
      {1e-5f, "0.00001"},
      {1e-7f, "1e-07"},
      {1e20f, "1e+20"},
      {-2.5f, "-2.5"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
      {std::numeric_limits<float>::infinity(), "null"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(FormatFloat(value), text);
}

TEST(FloatTextTest, EveryFormReadsBackAsTheSameFloat) {
  // A spread of bit patterns over all finite floats, read back the way the file is read.
  for (uint64_t bits = 0; bits < 0x7f800000u; bits += 104729) {
    // Patterns below 0x7f800000, which is infinity, are the finite non-negative floats. The stride
    // visits 20426 of them, starting at zero, and the sign bit doubles that to include -0.0.
    for (uint32_t sign : {0u, 0x80000000u}) {
      const float value = std::bit_cast<float>(static_cast<uint32_t>(bits) | sign);
      const std::string text = FormatFloat(value);
      auto settings = Settings::Parse(R"({"MusicVolume":)" + text + "}");
      ASSERT_NE(settings, nullptr) << text;
      // Comparing bits tells -0.0 from 0.0, which == would treat as equal.
      ASSERT_EQ(std::bit_cast<uint32_t>(settings->MusicVolume()), std::bit_cast<uint32_t>(value)) << text;
    }
  }
}

TEST_F(SettingsTest, FirstRunHasDefaultsAndCreatesNoFile) {
  Settings& s = Load();
  EXPECT_EQ(s.MusicVolume(), 0.2f);
  EXPECT_EQ(s.EffectsVolume(), 1.0f);
  // Checked before Save, since the save below creates the file.
  EXPECT_FALSE(std::filesystem::exists(path()));
  Settings::Save();
  EXPECT_EQ(ReadText(path()), R"({"EffectsVolume":1.0,"MusicVolume":0.2})");
}

TEST_F(SettingsTest, VolumesRoundTripExactly) {
  Settings& s = Load();
  s.SetEffectsVolume(0.123456f);
  s.SetMusicVolume(0.7f);
  Settings::Save();
  EXPECT_EQ(ReadText(path()), R"({"EffectsVolume":0.123456,"MusicVolume":0.7})");
  Settings& again = Load();
  EXPECT_EQ(again.EffectsVolume(), 0.123456f);
  EXPECT_EQ(again.MusicVolume(), 0.7f);
}

TEST_F(SettingsTest, ChangesAreLostWithoutSave) {
  Settings& s = LoadFrom(R"({"EffectsVolume":0.5,"MusicVolume":0.5})");
  s.SetMusicVolume(0.9f);
  // Loading again reads the disk, so the unsaved 0.9 gives way to the stored 0.5.
  EXPECT_EQ(Load().MusicVolume(), 0.5f);
  EXPECT_EQ(ReadText(path()), R"({"EffectsVolume":0.5,"MusicVolume":0.5})");
}

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_F(SettingsTest, ReadsMembersByKeyAndFallsBackToDefaults) {
  struct Case {
    const char* name;
    std::string text;
    float effects, music;
  };
  // A null or absent member falls back alone, but a wrong type or an out-of-range number discards
  // the whole file: with "loud" as music, the valid effects value 0.5 also returns to 1.0. 1e39 is
  // above the largest float, about 3.4e38. The binary case passes its length because its first
  // byte is NUL.
  const std::vector<Case> cases = {
      {"only the music key", R"({"MusicVolume":0.5})", 1.0f, 0.5f},
      {"reordered", R"({"MusicVolume":0.25,"EffectsVolume":0.75})", 0.75f, 0.25f},
      {"unknown keys ignored", R"({"Language":"en","EffectsVolume":0.3,"Extra":{"MusicVolume":9}})", 0.3f, 0.2f},
      {"repeated key: the last value", R"({"MusicVolume":0.1,"MusicVolume":0.6})", 1.0f, 0.6f},
      {"integers", R"({"EffectsVolume":0,"MusicVolume":1})", 0.0f, 1.0f},
      {"volumes are not limited", R"({"EffectsVolume":-3.5,"MusicVolume":250})", -3.5f, 250.0f},
      {"a null member counts as missing", R"({"EffectsVolume":null,"MusicVolume":0.4})", 1.0f, 0.4f},
      {"empty object", "{}", 1.0f, 0.2f},
      {"null", "null", 1.0f, 0.2f},
      {"truncated", R"({"EffectsVolume":0.5,"MusicVol)", 1.0f, 0.2f},
      {"binary", std::string("\0\x01\xff\xfe\x7f", 5), 1.0f, 0.2f},
      {"empty", "", 1.0f, 0.2f},
      {"a volume as text", R"({"EffectsVolume":0.5,"MusicVolume":"loud"})", 1.0f, 0.2f},
      {"a volume beyond float range", R"({"MusicVolume":1e39})", 1.0f, 0.2f},
      {"an array", "[0.5,0.5]", 1.0f, 0.2f},
      // Once crashed every start: the deep value overflowed the stack when it was copied.
      {"deep nesting", R"({"x":)" + Repeat(R"({"a":)", 100000) + "1" + Repeat("}", 100000) + R"(,"MusicVolume":0.5})",
       1.0f, 0.2f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings& s = LoadFrom(c.text);
    EXPECT_EQ(s.EffectsVolume(), c.effects);
    EXPECT_EQ(s.MusicVolume(), c.music);
    // Loading never rewrites the file, even when its content was unusable.
    EXPECT_EQ(ReadText(path()), c.text);
  }
}

TEST_F(SettingsTest, SaveBeforeAnythingIsLoadedWritesNothing) {
  // Drops any instance already present, so Save has nothing to write.
  Settings::SetInstance(nullptr);
  Settings::Save();
  EXPECT_FALSE(std::filesystem::exists(path()));
  EXPECT_NE(Load().MusicVolume(), 0.0f);  // the hook always leaves an instance
}

TEST_F(SettingsTest, EachEngineUsesItsOwnDataFolder) {
  LoadFrom(R"({"MusicVolume":0.9})");
  {
    // A nested engine does not reset the class-wide state, so 0.9 is still held until the next
    // load, which finds no file in the new folder and gives 0.2.
    zen::testing::TestEngine otherHarness(save_test::TestOptions());
    zen::Engine& other = otherHarness.engine();
    Settings& s = Load();
    EXPECT_EQ(s.MusicVolume(), 0.2f);
    s.SetMusicVolume(0.3f);
    Settings::Save();
    // Read inside the block, because the inner harness deletes its folder when it is destroyed.
    EXPECT_EQ(ReadText(other.config().dataDir / "settings.json"), R"({"EffectsVolume":1.0,"MusicVolume":0.3})");
  }
  // With the inner engine gone, loading goes back to the outer folder and replaces the 0.3 left in
  // memory.
  EXPECT_EQ(Load().MusicVolume(), 0.9f);
  EXPECT_EQ(ReadText(path()), R"({"MusicVolume":0.9})");
}
