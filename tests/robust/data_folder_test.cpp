// Writes that fail (disk full, read-only folder, a file in the way) and data folders that
// cannot be used: one clear line naming the file and the reason, the old file untouched,
// and the game going on with its progress in memory.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/startup.h"
#include "robust_fixture.h"
#include "save/save_file.h"
#include "save/settings.h"

namespace robust_test {
namespace {

using Vantrel::Save::SaveFile;
using Vantrel::Save::Settings;

void StartGameHooks() {
  for (auto* hook : zen::StartupHooks::Of(zen::StartupPhase::BeforeSceneLoad)) hook->run();
}

// Lines of `log` that mention `text`.
int LinesWith(const LogCapture& log, const std::string& text) {
  int n = 0;
  for (auto& l : log.lines) n += l.text.find(text) != std::string::npos;
  return n;
}

// A folder that a mount makes fail writes for a while; skipped where mounting is not allowed.
struct Mounted {
  fs::path dir;
  bool ok = false;
  Mounted(const fs::path& where, const char* type, const char* options) : dir(where) {
    fs::create_directories(dir);
    ok = ::mount(type, dir.c_str(), type, 0, options) == 0;
  }
  ~Mounted() {
    if (ok) ::umount2(dir.c_str(), MNT_DETACH);
  }
};

// The game starts on `dir`, finds `credits`, then a write of new progress and of the
// settings fails: each failure is one error line naming the file and `reason`, the files
// keep their old text and the progress is kept in memory.
void ExpectFailedWritesKeepOldFiles(const fs::path& dir, const std::string& reason) {
  const std::string oldSave = ReadText(dir / "save.json"), oldSettings = ReadText(dir / "settings.json");
  LogCapture log;
  zen::testing::TestEngine game(GameOptions(dir));
  StartGameHooks();
  ASSERT_NE(SaveFile::Data(), nullptr);
  EXPECT_EQ(SaveFile::Data()->Credits(), 40);
  SaveFile::Data()->SetCredits(41);
  EXPECT_EQ(SaveFile::Data()->Credits(), 41) << "the progress stays in memory";
  Settings::Instance()->SetMusicVolume(0.75f);
  Settings::Save();
  EXPECT_EQ(LinesWith(log, "not written"), 2) << "one line for each failed write";
  EXPECT_EQ(LinesWith(log, (dir / "save.json").string() + ": " + reason), 1);
  EXPECT_EQ(LinesWith(log, (dir / "settings.json").string() + ": " + reason), 1);
  EXPECT_EQ(ReadText(dir / "save.json"), oldSave);
  EXPECT_EQ(ReadText(dir / "settings.json"), oldSettings);
  for (auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << entry.path();
}

const char* kOldSave = R"({"credits":40,"lastLevel":1,"levelData":{},"LastSelectedLevel":1})";
const char* kOldSettings = R"({"EffectsVolume":0.5,"MusicVolume":0.25})";

TEST(FailingWrites, DiskFull) {
  ScratchFolder scratch;
  Mounted disk(scratch.path / "small", "tmpfs", "size=64k");
  if (!disk.ok) GTEST_SKIP() << "cannot mount a small tmpfs here";
  WriteText(disk.dir / "save.json", kOldSave);
  WriteText(disk.dir / "settings.json", kOldSettings);
  {
    std::ofstream fill(disk.dir / "filler", std::ios::binary);
    std::string block(4096, 'x');
    while (fill.write(block.data(), block.size())) {
    }
  }
  ExpectFailedWritesKeepOldFiles(disk.dir, "No space left on device");
}

TEST(FailingWrites, ReadOnlyFolder) {
  ScratchFolder scratch;
  WriteText(scratch.path / "save.json", kOldSave);
  WriteText(scratch.path / "settings.json", kOldSettings);
  // A read-only bind mount of the folder over itself.
  bool ok = ::mount(scratch.path.c_str(), scratch.path.c_str(), nullptr, MS_BIND, nullptr) == 0;
  if (ok && ::mount(nullptr, scratch.path.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    ::umount2(scratch.path.c_str(), MNT_DETACH);
    ok = false;
  }
  if (!ok) GTEST_SKIP() << "cannot bind-mount a folder read-only here";
  struct Unmount {
    fs::path p;
    ~Unmount() { ::umount2(p.c_str(), MNT_DETACH); }
  } unmount{scratch.path};
  ExpectFailedWritesKeepOldFiles(scratch.path, "Read-only file system");
}

TEST(FailingWrites, FolderWithoutWritePermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  ScratchFolder scratch;
  WriteText(scratch.path / "save.json", kOldSave);
  WriteText(scratch.path / "settings.json", kOldSettings);
  fs::permissions(scratch.path, fs::perms::owner_read | fs::perms::owner_exec);
  ExpectFailedWritesKeepOldFiles(scratch.path, "Permission denied");
  fs::permissions(scratch.path, fs::perms::owner_all);
}

// The temporary file's name is taken by a folder: the write fails, the old file stays.
TEST(FailingWrites, APathInTheWay) {
  ScratchFolder scratch;
  WriteText(scratch.path / "save.json", kOldSave);
  WriteText(scratch.path / "settings.json", kOldSettings);
  fs::create_directories(scratch.path / ("save.json.tmp" + std::to_string(::getpid())));
  fs::create_directories(scratch.path / ("settings.json.tmp" + std::to_string(::getpid())));
  const std::string oldSave = ReadText(scratch.path / "save.json");
  LogCapture log;
  zen::testing::TestEngine game(GameOptions(scratch.path));
  StartGameHooks();
  SaveFile::Data()->SetCredits(41);
  EXPECT_EQ(SaveFile::Data()->Credits(), 41);
  EXPECT_EQ(LinesWith(log, (scratch.path / "save.json").string() + ": Is a directory"), 1);
  EXPECT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(ReadText(scratch.path / "save.json"), oldSave);
}

// What stands in a file's place in a shared data folder: a pipe must not block the start
// (it reads as no file), and a link in the log's place must not have the game overwrite
// what it points at.
TEST(DataFolderEntries, APipeReadsAsNoFileAndTheLogFollowsNoLink) {
  ScratchFolder scratch;
  ASSERT_EQ(::mkfifo((scratch.path / "settings.json").c_str(), 0600), 0);
  EXPECT_EQ(zen::ReadWholeFile(scratch.path / "settings.json"), std::nullopt);

  const fs::path victim = scratch.path / "elsewhere.txt";
  WriteText(victim, "someone else's file");
  fs::create_symlink(victim, scratch.path / "game.log");
  const zen::LogOptions tests{.file = {}, .terminalLevel = zen::LogLevel::Info, .quietVariable = "ZENTHOS_LOG_QUIET"};
  zen::LogOptions game = tests;
  game.file = scratch.path / "game.log";
  EXPECT_FALSE(zen::ConfigureLog(game));
  zen::LogInfo("test", "a line for the log");
  zen::ConfigureLog(tests);
  EXPECT_EQ(ReadText(victim), "someone else's file");
}

// A data folder whose path is a file, or that cannot be written at all: reported once at
// start, and the game plays on with its progress in memory.
TEST(UnusableDataFolder, IsReportedOnceAndTheGameGoesOn) {
  ScratchFolder scratch;
  const fs::path file = scratch.path / "not-a-folder";
  WriteText(file, "x");
  LogCapture log;
  zen::testing::TestEngine harness(GameOptions(file / "data"));
  zen::Engine& engine = *harness;
  engine.Start();
  ASSERT_NE(SaveFile::Data(), nullptr);
  EXPECT_EQ(LinesWith(log, "cannot create the data folder " + (file / "data").string()), 1);
  const int failedBefore = LinesWith(log, "progress not written");  // the menu's own writes at start
  SaveFile::Data()->SetCredits(7);
  SaveFile::Data()->SetCredits(8);
  zen::Prefs::SetInt("k", 1);
  zen::Prefs::Save();
  for (int i = 0; i < 3; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(SaveFile::Data()->Credits(), 8);
  EXPECT_EQ(zen::Prefs::GetInt("k"), 1);
  EXPECT_EQ(LinesWith(log, "cannot create the data folder"), 1) << "reported once";
  EXPECT_EQ(LinesWith(log, "progress not written") - failedBefore, 2) << "each failed write says so once";
}

TEST(UnusableDataFolder, AReadOnlyFolderIsReportedAtStart) {
  ScratchFolder scratch;
  Mounted ro(scratch.path / "ro", "tmpfs", "size=64k,ro");
  if (!ro.ok) GTEST_SKIP() << "cannot mount a read-only tmpfs here";
  LogCapture log;
  zen::testing::TestEngine game(GameOptions(ro.dir));
  StartGameHooks();
  EXPECT_EQ(LinesWith(log, "cannot write in the data folder " + ro.dir.string() + ": Read-only file system"), 1);
}

}  // namespace
}  // namespace robust_test
