// Every content file of the game loads through the normal loaders with the types the layers
// register: each scene, template and data asset JSON found under assets/. A class missing
// from its layer's list shows up here as an unknown type in the file that names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = ZENTHOS_ASSETS_DIR;
// Engine settings beside the content, read when an engine is made.
const std::vector<std::string> kSettingsFiles = {"build.json", "project.json"};

std::vector<fs::path> FindContentFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kAssets)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    fs::path relative = entry.path().lexically_relative(kAssets);
    if (std::find(kSettingsFiles.begin(), kSettingsFiles.end(), relative.string()) != kSettingsFiles.end()) continue;
    files.push_back(relative);
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool IsScene(const fs::path& relative) { return *relative.begin() == "scenes"; }

// Resource paths name a file under the assets folder without its extension.
std::string ResourcePath(const fs::path& relative) { return relative.parent_path() / relative.stem(); }

class GameContent : public ::testing::Test {
 protected:
  GameContent()
      : harness({.content = zen::testing::Content::Game,
                 .startupHooks = true,
                 .start = true,
                 .seed = 1,
                 .area = "content"}),
        engine(harness.engine()) {}
  zen::testing::TestEngine harness;
  zen::Engine& engine;
};

TEST_F(GameContent, EverySceneTemplateAndDataAssetLoads) {
  const auto files = FindContentFiles();
  size_t scenes = 0;
  for (const auto& relative : files) {
    const fs::path file = kAssets / relative;
    try {
      if (IsScene(relative)) {
        ++scenes;
        auto roots = zen::InstantiateSceneJson(engine, zen::ParseContentFile(file), file.string());
        EXPECT_FALSE(roots.empty()) << file << ": a scene without objects";
        for (auto* root : roots) engine.DestroyImmediate(root);
      } else {
        EXPECT_NE(zen::Resources::Load(ResourcePath(relative), zen::Asset::StaticType()), nullptr) << file;
      }
    } catch (const std::exception& e) {
      ADD_FAILURE() << file << ": " << e.what();
    }
  }
  // The walk found the game's content, not an empty or misplaced folder.
  EXPECT_GE(scenes, 3u);
  EXPECT_GE(files.size(), 60u);
}

}  // namespace
