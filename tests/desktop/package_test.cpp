// The Debian package: built from the release build's own files, unpacked into a scratch
// root, the game there runs with a scratch home, finds its content beside itself and
// writes under that home's XDG data folder; lintian finds no errors in the package.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace zen::testing {
namespace {

namespace fs = std::filesystem;

#ifdef ZENTHOS_PACKAGE_TEST
TEST(PackageTest, TheUnpackedGameRunsFromItsOwnFoldersAndLintianFindsNoErrors) {
  const fs::path scratch = ScratchDataDir("package");
  fs::create_directories(scratch);
  ProgramRun pack = RunShell("cpack --config " + Quoted(std::string(ZENTHOS_BUILD_DIR) + "/CPackConfig.cmake") +
                             " -B " + Quoted((scratch / "out").string()));
  ASSERT_EQ(pack.status, 0) << pack.out << pack.err;
  fs::path deb;
  for (const auto& e : fs::directory_iterator(scratch / "out"))
    if (e.path().extension() == ".deb") deb = e.path();
  ASSERT_FALSE(deb.empty()) << pack.out;

  const fs::path root = scratch / "root", home = scratch / "home";
  ASSERT_EQ(RunShell("dpkg -x " + Quoted(deb.string()) + " " + Quoted(root.string())).status, 0);
  for (const char* file :
       {"usr/games/zenthos", "usr/share/games/zenthos/build.json", "usr/share/applications/com.vantrel.zenthos.desktop",
        "usr/share/metainfo/com.vantrel.zenthos.metainfo.xml", "usr/share/icons/hicolor/64x64/apps/zenthos.png",
        "usr/share/icons/hicolor/128x128/apps/zenthos.png", "usr/share/icons/hicolor/256x256/apps/zenthos.png",
        "usr/share/doc/zenthos/copyright", "usr/share/man/man6/zenthos.6.gz",
        "usr/share/games/zenthos/fonts/DejaVuSans.ttf", "usr/share/games/zenthos/fonts/DejaVuSans-Bold.ttf"})
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / file))) << file;

  // No build-tree hints: a clean environment, a new home and the unpacked program.
  ProgramRun game =
      RunShell("cd / && env -i HOME=" + Quoted(home.string()) + " PATH=/usr/bin:/bin SDL_AUDIODRIVER=dummy " +
               Quoted((root / "usr/games/zenthos").string()) + " --headless --frames 10");
  EXPECT_EQ(game.status, 0) << game.err;
  EXPECT_TRUE(game.err.empty()) << game.err;
  const fs::path data = home / ".local/share/Vantrel/Zenthos";
  std::string log = ReadText(data / "zenthos.log");
  EXPECT_NE(log.find("content from " + (root / "usr/share/games/zenthos").string()), std::string::npos) << log;
  EXPECT_NE(log.find("data in " + data.string()), std::string::npos) << log;

  ProgramRun lint = RunShell("lintian --allow-root --no-tag-display-limit " + Quoted(deb.string()));
  EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
  std::istringstream lines(lint.out);
  std::string line, warnings;
  while (std::getline(lines, line)) {
    EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
    if (line.rfind("W: ", 0) == 0) warnings += line + "\n";
  }
  RecordProperty("lintian_warnings", warnings);
  std::cout << "lintian warnings:\n" << warnings;
  fs::remove_all(scratch);
}
#endif

}  // namespace
}  // namespace zen::testing
