// The content beside the executable is a mirror of assets/ and the generated content: what
// was deleted or renamed at the source leaves the copy too, so the game never loads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "support/run_program.h"
#include "support/scratch_dir.h"

namespace zen::testing {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::set<std::string> FilesUnder(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.insert(fs::relative(e.path(), dir).generic_string() + (e.is_directory() ? "/" : ""));
  return out;
}

ProgramRun Mirror(const fs::path& dest, const std::string& sources) {
  return RunShell("cmake " + Quoted("-DDEST=" + dest.string()) + " " + Quoted("-DSOURCES=" + sources) + " -P " +
                  Quoted(std::string(ZENTHOS_SOURCE_DIR) + "/cmake/mirror_content.cmake"));
}

TEST(ContentCopyTest, TheCopyHoldsExactlyTheSourcesFilesAfterDeletionsAndRenames) {
  const fs::path root = ScratchDataDir("content-copy");
  const fs::path assets = root / "assets", generated = root / "generated", copy = root / "copy";
  Write(assets / "scenes/_MainMenu.json", "menu v2");
  Write(assets / "PlanetsDB.json", "planets");
  Write(assets / "UI/Renamed.json", "was UI/Old.json");
  Write(assets / "Fonts", "a file where the copy has a folder");
  Write(generated / "Audio/click.wav", "click");
  // The copy of an earlier build.
  Write(copy / "scenes/_MainMenu.json", "menu v1");
  Write(copy / "scenes/Deleted.json", "stale");
  Write(copy / "UI/Old.json", "stale");
  Write(copy / "Gone/Deep/x.json", "stale");
  Write(copy / "Fonts/f.ttf", "stale");

  ProgramRun run = Mirror(copy, assets.string() + ";" + generated.string());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::set<std::string> expected{"scenes/", "scenes/_MainMenu.json", "PlanetsDB.json",
                                       "UI/",     "UI/Renamed.json",       "Fonts",
                                       "Audio/",  "Audio/click.wav"};
  EXPECT_EQ(FilesUnder(copy), expected);
  EXPECT_EQ(ReadText(copy / "scenes/_MainMenu.json"), "menu v2");
  EXPECT_EQ(ReadText(copy / "Audio/click.wav"), "click");

  // A second build with nothing changed leaves the copy as it is.
  const auto stamp = fs::last_write_time(copy / "PlanetsDB.json");
  run = Mirror(copy, assets.string() + ";" + generated.string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FilesUnder(copy), expected);
  EXPECT_EQ(fs::last_write_time(copy / "PlanetsDB.json"), stamp);

  // A source folder that is missing stops the build instead of emptying the copy.
  run = Mirror(copy, (root / "nowhere").string());
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find("nowhere"), std::string::npos) << run.err;
  EXPECT_EQ(FilesUnder(copy), expected);

  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
}  // namespace zen::testing
