// "save.json": exact bytes, reading by key, unusable files, the best-result and unlock rules
// and what happens when the file cannot be written.
#include "save/save_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "save_fixture.h"

using Vantrel::Save::LevelData;
using Vantrel::Save::SaveFile;
using Stars = LevelData::StarsCount;
using save_test::ReadText;
using save_test::WriteText;

namespace {

// The stored results as "key:index/stars/succeeded/score", in their stored order.
std::vector<std::string> Results(const SaveFile& save) {
  // The key and the stored index are listed separately because they can differ. The score is
  // included to show that it does not come back from the file.
  std::vector<std::string> out;
  for (const auto& [key, r] : save.LevelData())
    out.push_back(std::to_string(key) + ":" + std::to_string(r->index) + "/" +
                  std::to_string(static_cast<int>(r->stars)) + "/" + (r->isSucceeded ? "t" : "f") + "/" +
                  std::to_string(r->score));
  return out;
}

class SaveFileTest : public save_test::DataDirTest {
 protected:
  std::filesystem::path path() const { return file("save.json"); }
  std::filesystem::path aside() const { return file("save.json.bad"); }
  // Replaces the progress in memory with what the file holds, so calling it again after a change
  // shows what really reached the disk.
  SaveFile& Load() {
    SaveFile::LoadSaveFile();
    return *SaveFile::Data();
  }
  SaveFile& LoadFrom(const std::string& text) {
    WriteText(path(), text);
    return Load();
  }
  // Whether `change` wrote the file: it is removed first and looked for afterwards.
  template <class F>
  bool Writes(F&& change) {
    // The values in memory are not affected by the removal, so a file found afterwards was written
    // by `change` itself.
    std::filesystem::remove(path());
    change();
    return std::filesystem::exists(path());
  }
};

}  // namespace

TEST_F(SaveFileTest, NoFileGivesEmptyProgressAndCreatesNothing) {
  SaveFile& save = Load();
  EXPECT_EQ(save.Credits(), 0);
  EXPECT_EQ(save.LastSelectedLevel(), 0);
  EXPECT_EQ(save.LevelData().Count(), 0u);
  // Level 0 has no level below it to win and is open from the start; level 1 needs a stored
  // result.
  EXPECT_TRUE(save.IsAvailable(0));
  EXPECT_FALSE(save.IsAvailable(1));
  EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(SaveFileTest, WritesCompactMembersInOrderWithResultsInInsertionOrder) {
  SaveFile& save = Load();
  // Level 5 is added before level 0 so that sorting by key would show in the bytes below.
  save.Add(LevelData(5, 400, Stars::Three, true));
  save.Add(LevelData(0, 300, Stars::Two, true));
  save.SetCredits(1200);
  save.SetLastSelectedLevel(1);
  // The last level is written under both names with the same value, whichever of them a reader
  // takes. The scores 400 and 300 do not appear, as the file has no place for them.
  EXPECT_EQ(ReadText(path()),
            R"({"credits":1200,"lastLevel":1,"levelData":{"5":{"index":5,"stars":3,"isSucceeded":true},)"
            R"("0":{"index":0,"stars":2,"isSucceeded":true}},"LastSelectedLevel":1})");
  // The earlier files were the game's own complete writes, so nothing was moved aside.
  EXPECT_FALSE(std::filesystem::exists(aside()));
}

TEST_F(SaveFileTest, RoundTripKeepsEverythingButTheScore) {
  SaveFile& save = Load();
  save.SetCredits(2500);
  save.Add(LevelData(0, 700, Stars::Three, true));
  save.Add(LevelData(1, 120, Stars::One, true));
  save.SetLastSelectedLevel(2);
  const auto written = ReadText(path());

  SaveFile& again = Load();
  EXPECT_EQ(again.Credits(), 2500);
  EXPECT_EQ(again.LastSelectedLevel(), 2);
  // The scores 700 and 120 come back as 0.
  EXPECT_EQ(Results(again), (std::vector<std::string>{"0:0/3/t/0", "1:1/1/t/0"}));
  EXPECT_EQ(ReadText(path()), written);  // reading never writes
  // Selecting a level writes even when the value is the same, so this forces a write of what was
  // just read.
  again.SetLastSelectedLevel(2);
  EXPECT_EQ(ReadText(path()), written);  // and writing it back gives the same bytes
}

TEST_F(SaveFileTest, ReadsMembersByKeyAndTheLaterLastLevelWins) {
  struct Case {
    const char* name;
    const char* text;
    int credits, last;
    std::vector<std::string> results;
  };
  // "lastLevel" and "LastSelectedLevel" set the same value, and the one standing last in the file
  // counts: 1, 2, then 3 gives 3. A null member is skipped, but a null result under a level key
  // removes that level. A repeated level key keeps its first place and takes its last value, so
  // levels 0, 1, 0 list as 0 then 1, with the stars of the second 0.
  const std::vector<Case> cases = {
      {"reordered members",
       R"({"LastSelectedLevel":3,"levelData":{"2":{"isSucceeded":true,"stars":1,"index":2}},"lastLevel":3,"credits":40})",
       40,
       3,
       {"2:2/1/t/0"}},
      {"unknown keys, a stored score and whitespace are ignored",
       "{ \"credits\" : 5,\n \"bonus\":[1,{\"lastLevel\":9}],\n "
       "\"levelData\":{\"0\":{\"index\":0,\"stars\":3,\"isSucceeded\":true,\"score\":900}} }",
       5,
       0,
       {"0:0/3/t/0"}},
      {"missing keys keep start values", R"({"levelData":{"1":{}}})", 0, 0, {"1:0/0/f/0"}},
      {"empty object", "{}", 0, 0, {}},
      {"null members count as missing",
       R"({"credits":null,"lastLevel":null,"levelData":null,"LastSelectedLevel":4})",
       0,
       4,
       {}},
      {"lastLevel first, LastSelectedLevel later", R"({"lastLevel":1,"LastSelectedLevel":2})", 0, 2, {}},
      {"LastSelectedLevel first, lastLevel later", R"({"LastSelectedLevel":2,"lastLevel":1})", 0, 1, {}},
      {"only lastLevel", R"({"lastLevel":6})", 0, 6, {}},
      {"a repeated key counts where it last occurs",
       R"({"lastLevel":1,"LastSelectedLevel":2,"lastLevel":3})",
       0,
       3,
       {}},
      {"the repeated one wins with its last value",
       R"({"LastSelectedLevel":4,"lastLevel":1,"LastSelectedLevel":2})",
       0,
       2,
       {}},
      {"nested keys of that name do not count",
       R"({"lastLevel":1,"LastSelectedLevel":2,"x":{"lastLevel":9}})",
       0,
       2,
       {}},
      {"repeated credits: the last value", R"({"credits":1,"credits":2})", 2, 0, {}},
      {"repeated level: first place, last value",
       R"({"levelData":{"0":{"stars":1},"1":{"stars":2},"0":{"stars":3}}})",
       0,
       0,
       {"0:0/3/f/0", "1:0/2/f/0"}},
      {"the key comes from the member name, not from index",
       R"({"levelData":{"7":{"index":2,"stars":3,"isSucceeded":true}}})",
       0,
       0,
       {"7:2/3/t/0"}},
      {"unknown members of any shape are skipped whole",
       R"({"a":[[{"credits":7}],{"levelData":{}}],"credits":3,"levelData":{"1":{"extra":{"stars":[0]},"stars":2,"more":[{}]}}})",
       3,
       0,
       {"1:0/2/f/0"}},
      {"a repeated levelData replaces the earlier one",
       R"({"levelData":{"0":{"stars":1}},"levelData":{"4":{"stars":2}}})",
       0,
       0,
       {"4:0/2/f/0"}},
      {"a later null result removes the level",
       R"({"levelData":{"0":{"stars":1},"1":{},"0":null}})",
       0,
       0,
       {"1:0/0/f/0"}},
      {"integral numbers written as decimals",
       R"({"credits":12.0,"levelData":{"3":{"stars":2.0}}})",
       12,
       0,
       {"3:0/2/f/0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveFile& save = LoadFrom(c.text);
    EXPECT_EQ(save.Credits(), c.credits);
    EXPECT_EQ(save.LastSelectedLevel(), c.last);
    EXPECT_EQ(Results(save), c.results);
    // Even text the game would format differently is left as it was: loading does not tidy the
    // file.
    EXPECT_EQ(ReadText(path()), c.text);
  }
}

// Unusable files give empty progress silently and stay untouched until the first write,
// which moves them aside; the JSON literal null holds nothing worth keeping.
// A damaged file costs no more than its damage: what can be read is kept, and the file
// itself is set aside at the first write so that nothing is lost.
TEST_F(SaveFileTest, DamagedFilesKeepWhatCanBeReadAndAreKeptAsideAtTheFirstWrite) {
  struct Case {
    const char* name;
    // A std::string and not a char pointer, because the binary case contains zero bytes at which a
    // C string would end.
    std::string text;
    int32_t credits;
    // Just the members inside "levelData", without its braces; empty when no result could be read.
    std::string levels;  // the stored results after the first write
    bool keptAside;
  };
  const std::string won = R"("0":{"index":0,"stars":3,"isSucceeded":true})";
  // Damage is limited to the smallest part that holds it. In the truncated case credits 12, last
  // level 1 and level 0 are kept, and the unfinished level 1 is dropped. Credits given as text
  // fall back to 0 while the level beside them stays. A bad member of a result costs that member
  // alone: 4 stars become 0, but the level still counts as won.
  const std::vector<Case> cases = {
      {"null", "null", 0, "", false},
      {"null with whitespace", " null\n", 0, "", false},
      {"empty", "", 0, "", true},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18), 0, "", true},
      {"an array", "[1,2]", 0, "", true},
      {"a number", "42", 0, "", true},
      {"invalid UTF-8 in a key", "{\"cred\xff\xfeits\":5}", 0, "", true},
      {"truncated in a result", R"({"credits":12,"lastLevel":1,"levelData":{)" + won + R"(,"1":{"index":1,"sta)", 12,
       won, true},
      {"trailing garbage", R"({"credits":1}})", 1, "", true},
      {"credits as text", R"({"credits":"12","levelData":{)" + won + "}}", 0, won, true},
      {"credits with a fraction", R"({"credits":1.5})", 0, "", true},
      {"credits beyond 32 bits", R"({"credits":4294967296})", 0, "", true},
      {"credits as an object", R"({"credits":{"a":[1]},"levelData":{)" + won + "}}", 0, won, true},
      {"levelData as an array", R"({"credits":7,"levelData":[]})", 7, "", true},
      {"a result that is not an object", R"({"levelData":{"1":3,)" + won + "}}", 0, won, true},
      {"a level key that is not a number", R"({"levelData":{"x":{"index":5},)" + won + "}}", 0, won, true},
      {"a level key with a suffix", R"({"levelData":{"1a":{},)" + won + "}}", 0, won, true},
      // A bad member of a result counts as missing: the level stays won and the next one open.
      {"stars as a list", R"({"levelData":{"0":{"index":0,"stars":[3],"isSucceeded":true}}})", 0,
       R"("0":{"index":0,"stars":0,"isSucceeded":true})", true},
      {"stars out of range", R"({"levelData":{"0":{"index":0,"stars":4,"isSucceeded":true}}})", 0,
       R"("0":{"index":0,"stars":0,"isSucceeded":true})", true},
      {"isSucceeded as a number", R"({"levelData":{"0":{"index":0,"stars":2,"isSucceeded":1}}})", 0,
       R"("0":{"index":0,"stars":2,"isSucceeded":false})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left there, so a file found later belongs to this case.
    std::filesystem::remove(aside());
    SaveFile& save = LoadFrom(c.text);
    EXPECT_EQ(save.Credits(), c.credits);
    EXPECT_EQ(ReadText(path()), c.text) << "loading leaves the file alone";

    // The added 30 guarantees a changed value, since setting equal credits would not write. For
    // the truncated case this goes from 12 to 42.
    save.SetCredits(c.credits + 30);
    // The expected text takes the last level from the loaded save, so one formula serves cases
    // with and without a readable value.
    EXPECT_EQ(ReadText(path()), R"({"credits":)" + std::to_string(c.credits + 30) + R"(,"lastLevel":)" +
                                    std::to_string(save.LastSelectedLevel()) + R"(,"levelData":{)" + c.levels +
                                    R"(},"LastSelectedLevel":)" + std::to_string(save.LastSelectedLevel()) + "}");
    if (c.keptAside) {
      EXPECT_EQ(ReadText(aside()), c.text);
    } else {
      EXPECT_FALSE(std::filesystem::exists(aside()));
    }

    // The file on disk is a good one by now. Moving it aside as well would put it in the place of
    // the damaged text that is to be kept.
    save.SetCredits(c.credits + 40);  // only the first write moves the old file aside
    if (c.keptAside) {
      EXPECT_EQ(ReadText(aside()), c.text);
    }
  }
}

TEST_F(SaveFileTest, CreditsSetterIgnoresEqualValuesAndStoresNegativesAsZeroWithoutWriting) {
  struct Case {
    int start, value, stored;
    bool writes;
  };
  // Both -5 and 0 turn 1000 into 0 credits, but the negative value changes memory alone while the
  // plain 0 is written. A value equal to the present one returns without a write.
  const std::vector<Case> cases = {
      {1000, 1000, 1000, false}, {1000, -5, 0, false}, {1000, 1300, 1300, true}, {1000, 0, 0, true}, {0, -1, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.value));
    // Each case loads its start value from a file, so no earlier setter call has an influence on
    // it.
    SaveFile& save = LoadFrom(R"({"credits":)" + std::to_string(c.start) + "}");
    EXPECT_EQ(Writes([&] { save.SetCredits(c.value); }), c.writes);
    EXPECT_EQ(save.Credits(), c.stored);
  }
}

TEST_F(SaveFileTest, SelectingALevelWritesEvenWhenUnchanged) {
  SaveFile& save = LoadFrom(R"({"lastLevel":3,"LastSelectedLevel":3})");
  // Credits behave differently: there an equal value causes no write.
  EXPECT_TRUE(Writes([&] { save.SetLastSelectedLevel(3); }));
  // The loaded file had two members, and the write completes it with credits and an empty
  // "levelData".
  EXPECT_EQ(ReadText(path()), R"({"credits":0,"lastLevel":3,"levelData":{},"LastSelectedLevel":3})");
}

TEST_F(SaveFileTest, AddKeepsTheBestResultPerLevel) {
  struct Case {
    const char* name;
    Stars stored, offered, kept;
    bool writes;
  };
  // With equal stars the new result replaces the old one in memory, yet the file text would be the
  // same because the score is not part of it, so nothing is written.
  const std::vector<Case> cases = {
      {"fewer stars keep the stored result", Stars::Three, Stars::Two, Stars::Three, false},
      {"more stars replace it and are written at once", Stars::Two, Stars::Three, Stars::Three, true},
      {"equal stars replace it; the file would not change", Stars::Two, Stars::Two, Stars::Two, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SaveFile& save = LoadFrom(R"({"levelData":{"2":{"index":2,"stars":)" + std::to_string(static_cast<int>(c.stored)) +
                              R"(,"isSucceeded":true}}})");
    // 640 marks the offered result. A result read from the file has score 0, so the score tells
    // which of the two is held even when their stars are equal.
    EXPECT_EQ(Writes([&] { save.Add(LevelData(2, 640, c.offered, true)); }), c.writes);
    ASSERT_NE(save.LevelData().Find(2), nullptr);
    EXPECT_EQ(save.LevelData().Find(2)->stars, c.kept);
    EXPECT_EQ(save.LevelData().Find(2)->score, c.offered == c.kept ? 640 : 0);
    // In the other cases the file is still missing after the removal above, so there is nothing to
    // read back.
    if (c.writes) {
      EXPECT_EQ(Load().LevelData().Find(2)->stars, c.kept);
    }
  }
  SaveFile& save = LoadFrom(R"({"levelData":{"2":{"index":2,"stars":3,"isSucceeded":true}}})");
  // A first result is stored even with zero stars: there is no earlier one to compare with, and
  // its presence alone opens the next level.
  EXPECT_TRUE(Writes([&] { save.Add(LevelData(9, 0, Stars::Zero, true)); }));  // a new level is written
  EXPECT_EQ(Results(Load()), (std::vector<std::string>{"2:2/3/t/0", "9:9/0/t/0"}));
}

TEST_F(SaveFileTest, ALevelOpensWhenItOrTheOneBelowIsStored) {
  SaveFile& save = LoadFrom(
      R"({"levelData":{"0":{"index":0,"stars":3,"isSucceeded":true},"1":{"index":1,"stars":1,"isSucceeded":true}}})");
  // Level 2 is open because level 1 is stored; level 3 is closed because neither 3 nor 2 is.
  // INT_MIN covers the lookup of the level below, where index - 1 would overflow an int.
  const std::vector<std::pair<int, bool>> cases = {{0, true},  {1, true},   {2, true},
                                                   {3, false}, {-1, false}, {INT_MIN, false}};
  for (auto [index, open] : cases) EXPECT_EQ(save.IsAvailable(index), open) << index;
  // Without any result the first level stays open, or a new game could not begin.
  EXPECT_TRUE(LoadFrom("{}").IsAvailable(0));
}

TEST_F(SaveFileTest, AFailedWriteIsLoggedAndKeepsTheValuesInMemory) {
  SaveFile& save = Load();
  std::filesystem::create_directory(path());  // nothing can be renamed over a directory
  // With a file inside, the directory cannot be cleared by a plain remove either, so the obstacle
  // stays for both writes below.
  WriteText(path() / "keep", "x");
  std::vector<std::string> errors;
  // The sink refers to the local list, so it has to be reset before the test returns. That is done
  // ahead of the ASSERT, which may leave early.
  zen::SetLogSink([&](zen::LogLevel level, std::string_view, std::string_view message) {
    if (level == zen::LogLevel::Error) errors.emplace_back(message);
  });
  save.SetCredits(500);
  // A second change after the first failure shows that the save goes on working in memory.
  save.Add(LevelData(0, 500, Stars::Three, true));
  zen::SetLogSink({});
  EXPECT_EQ(save.Credits(), 500);
  EXPECT_NE(save.LevelData().Find(0), nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("save.json"), std::string::npos) << errors.back();
  // The failed writes left what stood at the path in place.
  EXPECT_TRUE(std::filesystem::is_directory(path()));

  std::filesystem::remove_all(path());  // the next write carries everything
  // Level 0 is already selected, but selecting writes regardless. It brings the 500 credits and
  // the stored result of the two failed writes to disk.
  save.SetLastSelectedLevel(0);
  // Loaded from the new file, as the score of 0 in place of 500 shows.
  EXPECT_EQ(Results(Load()), (std::vector<std::string>{"0:0/3/t/0"}));
  EXPECT_EQ(SaveFile::Data()->Credits(), 500);
}
