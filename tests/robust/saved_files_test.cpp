// What the game does with the files of an earlier run: unreadable saves kept aside (the
// last five), temporary files of interrupted writes cleared, and results read in order.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/prefs.h"
#include "engine/core/startup.h"
#include "robust_fixture.h"
#include "save/save_file.h"

namespace robust_test {
namespace {

using Vantrel::Save::SaveFile;

void StartOn(const fs::path& dir, const std::function<void()>& play) {
  zen::testing::TestEngine game(GameOptions(dir));
  for (auto* hook : zen::StartupHooks::Of(zen::StartupPhase::BeforeSceneLoad)) hook->run();
  play();
}

TEST(SavedFiles, TheLastFiveUnreadableSavesAreKept) {
  ScratchFolder data;
  const fs::path save = data.path / "save.json";
  for (int run = 1; run <= 7; ++run) {
    WriteText(save, "broken " + std::to_string(run));
    StartOn(data.path, [] { SaveFile::Data()->SetCredits(5); });
    EXPECT_EQ(ReadText(save).find("\"credits\":5"), 1u) << "run " << run << " wrote its progress";
  }
  // Newest first: "save.json.bad" is run 7, ".bad.1" run 6, ... ".bad.4" run 3.
  EXPECT_EQ(ReadText(data.path / "save.json.bad"), "broken 7");
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(ReadText(data.path / ("save.json.bad." + std::to_string(n))), "broken " + std::to_string(7 - n));
  EXPECT_FALSE(fs::exists(data.path / "save.json.bad.5"));
}

TEST(SavedFiles, StaleTemporaryFilesOfOurNamingAreRemovedAtStart) {
  ScratchFolder data;
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);  // a process that no longer runs
  const std::string stale = "save.json.tmp" + std::to_string(gone);
  const std::string probe = ".probe.tmp" + std::to_string(gone);
  const std::string live = "settings.json.tmp" + std::to_string(::getppid());  // the shell, or whoever started us
  // Files of other programs in a folder the player shares with them.
  const std::vector<std::string> theirs = {live, "notes.tmp", "notes.tmpx1", "thesis.tmp" + std::to_string(gone),
                                           "report.docx.tmp" + std::to_string(gone)};
  for (const auto& name : theirs) WriteText(data.path / name, "x");
  for (const auto& name : {stale, probe}) WriteText(data.path / name, "x");
  StartOn(data.path, [] {});
  EXPECT_FALSE(fs::exists(data.path / stale));
  EXPECT_FALSE(fs::exists(data.path / probe));
  for (const auto& name : theirs) EXPECT_TRUE(fs::exists(data.path / name)) << name;
}

// Results are looked up by key; a later result under a key replaces the earlier one in its
// place, and one removed and stored again comes last.
TEST(SavedFiles, ResultsKeepTheirOrderThroughReplacementsAndRemovals) {
  auto save = SaveFile::Parse(R"({"levelData":{"3":{"index":3,"stars":1},"1":{"index":1,"stars":2},"2":{"index":2},
      "3":{"index":3,"stars":3},"1":null,"4":{"index":4},"1":{"index":1,"stars":1}}})");
  ASSERT_NE(save, nullptr);
  std::vector<std::pair<int, int>> seen;
  for (const auto& [key, result] : save->LevelData()) seen.emplace_back(key, static_cast<int>(result->stars));
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{3, 3}, {2, 0}, {4, 0}, {1, 1}}));
  EXPECT_EQ(save->LevelData().Count(), 4u);
  EXPECT_EQ(SaveFile::Serialize(*SaveFile::Parse(SaveFile::Serialize(*save))), SaveFile::Serialize(*save));
}

TEST(SavedFiles, APreferenceThatIsNotUtf8IsStillWritten) {
  ScratchFolder data;
  StartOn(data.path, [] {
    zen::Prefs::SetString("name", "pilot\xff");
    zen::Prefs::SetInt("level", 3);
    zen::Prefs::Save();
  });
  StartOn(data.path, [] {
    EXPECT_EQ(zen::Prefs::GetString("name"), "pilot\xef\xbf\xbd");
    EXPECT_EQ(zen::Prefs::GetInt("level"), 3);
  });
}

TEST(SavedFiles, PreferencesOutOfRangeGiveTheFallback) {
  ScratchFolder data;
  WriteText(data.path / "prefs.json", R"({"big": 1099511627776, "huge": 1e39, "fine": 3, "deep": )" +
                                          std::string(100000, '[') + std::string(100000, ']') + "}");
  StartOn(data.path, [] {
    EXPECT_EQ(zen::Prefs::GetInt("big", -1), -1);
    EXPECT_EQ(zen::Prefs::GetFloat("huge", -1.0f), -1.0f);
    EXPECT_FALSE(zen::Prefs::HasKey("fine")) << "a file nested too deep is read as no preferences";
  });
  WriteText(data.path / "prefs.json", R"({"big": 1099511627776, "huge": 1e39, "fine": 3})");
  StartOn(data.path, [] {
    EXPECT_EQ(zen::Prefs::GetInt("big", -1), -1);
    EXPECT_EQ(zen::Prefs::GetFloat("huge", -1.0f), -1.0f);
    EXPECT_EQ(zen::Prefs::GetInt("fine"), 3);
    EXPECT_EQ(zen::Prefs::GetFloat("fine"), 3.0f);
  });
}

}  // namespace
}  // namespace robust_test
