// Kills a process at random moments while it writes "save.json" and "settings.json" through
// the game's own writer, and checks after every kill that both files hold either the last
// written or the next complete content, and that the game starts on the folder with that
// progress. ZENTHOS_KILL_CYCLES sets the number of kills (200 unless set).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/startup.h"
#include "save/save_file.h"
#include "save/settings.h"
#include "support/scratch_dir.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using Vantrel::Save::SaveFile;
using Vantrel::Save::Settings;

zen::testing::TestEngineOptions GameOptions(const fs::path& dir) {
  return {.content = zen::testing::Content::Game, .startupHooks = true, .seed = 3, .dataDir = dir};
}

// The volume that stands for write number n: exact in a float, and different for n and n + 1.
float VolumeOf(int n) { return static_cast<float>(n % 1024) / 1024.0f; }

void StartGameHooks() {
  for (auto* hook : zen::StartupHooks::Of(zen::StartupPhase::BeforeSceneLoad)) hook->run();
}

// The child: starts the game on the folder, reports what it found, then writes progress
// and settings until it is killed, reporting each completed pair of writes.
[[noreturn]] void WriteUntilKilled(const fs::path& dir, int report) {
  zen::testing::TestEngine harness(GameOptions(dir));
  StartGameHooks();
  auto say = [report](const std::string& line) {
    if (::write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
  };
  int credits = SaveFile::Data()->Credits();
  say("start " + std::to_string(credits) + "\n");
  for (int n = credits + 1;; ++n) {
    SaveFile::Data()->SetCredits(n);
    Settings::Instance()->SetEffectsVolume(VolumeOf(n));
    Settings::Save();
    say("done " + std::to_string(n) + "\n");
  }
}

struct Reports {
  bool started = false;
  int startCredits = -1;
  int lastDone = -1;
};

Reports Parse(const std::string& text) {
  Reports r;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // a line cut by the kill
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.rfind("start ", 0) == 0) {
      r.started = std::sscanf(line.c_str(), "start %d", &r.startCredits) == 1;
    } else if (line.rfind("done ", 0) == 0) {
      r.lastDone = std::atoi(line.c_str() + 5);
    }
  }
  return r;
}

TEST(KillDuringSave, EveryKillLeavesOldOrNewCompleteFilesAndTheGameStartsOnThem) {
  const char* env = std::getenv("ZENTHOS_KILL_CYCLES");
  const int cycles = env ? std::atoi(env) : 200;
  ASSERT_GT(cycles, 0);
  const fs::path dir = zen::testing::ScratchDataDir("kill");
  fs::create_directories(dir);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayMicros(0, 8000);

  int committed = 0;                // what save.json held after the previous kill
  std::optional<float> volumeLeft;  // what settings.json held then (nothing: no file yet)
  int unreadable = 0, lost = 0, bad = 0, cycle = 0;
  for (; cycle < cycles; ++cycle) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      WriteUntilKilled(dir, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // Wait until the child has started on the folder, then kill it a moment later.
    std::string text;
    char buffer[4096];
    while (text.find('\n') == std::string::npos) {
      ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    ::usleep(static_cast<useconds_t>(delayMicros(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself in cycle " << cycle;

    Reports r = Parse(text);
    ASSERT_TRUE(r.started) << "cycle " << cycle << ": the game did not start on the folder";
    // The game found at start what the previous kill left.
    if (r.startCredits != committed) {
      ++lost;
      ADD_FAILURE() << "cycle " << cycle << ": the game started with " << r.startCredits << ", the file held "
                    << committed;
    }
    const int start = r.startCredits;
    const int done = r.lastDone >= 0 ? r.lastDone : start;

    // Write n puts credits n into save.json, then volume n into settings.json.
    auto saveText = zen::ReadWholeFile(dir / "save.json");
    bool damaged = false;  // a torn write would still give what it holds
    auto save = saveText ? SaveFile::Parse(*saveText, nullptr, &damaged) : nullptr;
    auto settingsText = zen::ReadWholeFile(dir / "settings.json");
    auto settings = settingsText ? Settings::Parse(*settingsText) : nullptr;
    const bool saveMayBeMissing = done == 0;
    if ((saveText && (!save || damaged)) || (settingsText && !settings) || (!saveText && !saveMayBeMissing)) {
      ++unreadable;
      ADD_FAILURE() << "cycle " << cycle << ": unreadable or missing file after the kill";
      break;
    }
    const int credits = save ? save->Credits() : 0;
    if (credits != done && credits != done + 1) {
      ++lost;
      ADD_FAILURE() << "cycle " << cycle << ": save.json holds " << credits << " after write " << done;
    }
    std::optional<float> volume;
    if (settings) volume = settings->EffectsVolume();
    const std::optional<float> before = done > start ? std::optional<float>(VolumeOf(done)) : volumeLeft;
    if (volume != before && volume != VolumeOf(done + 1)) {
      ++bad;
      ADD_FAILURE() << "cycle " << cycle << ": settings.json holds neither write " << done << " nor the next";
    }
    committed = credits;
    volumeLeft = volume;
  }
  std::printf("kill-during-save: %d cycles, %d unreadable, %d lost, %d wrong settings, progress at %d\n", cycle,
              unreadable, lost, bad, committed);
  EXPECT_EQ(unreadable + lost + bad, 0);

  // The game proper, with its first scene, starts on what the last kill left.
  {
    zen::testing::TestEngine harness(GameOptions(dir));
    harness->Start();
    EXPECT_EQ(SaveFile::Data()->Credits(), committed);
  }
  // Temporary files of the killed writers do not pile up: the last start removed them.
  int leftovers = 0;
  for (auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".tmp") != std::string::npos) ++leftovers;
  EXPECT_EQ(leftovers, 0);
  fs::remove_all(dir);
}

}  // namespace
