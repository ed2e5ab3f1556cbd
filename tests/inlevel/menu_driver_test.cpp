// The menu driver behind `sim --through-menu` runs in process: a run it refuses leaves
// none of its callbacks on the level manager, which outlives it and the locals they use.
#include "app/menu_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "app/commands.h"
#include "app/runner.h"
#include "save/level_manager.h"
#include "support/scratch_dir.h"

namespace inlevel {
namespace {

TEST(MenuDriver, ARefusedRunLeavesNoCallbackOnTheLevelManager) {
  const std::filesystem::path dir = zen::testing::ScratchDataDir("menu-driver");
  zen::app::SimOptions options;
  options.common.dataDir = dir.string();
  options.common.seed = 1;
  options.level = 3;  // locked on a fresh data folder
  options.bot = "idle";
  options.seconds = 2;
  zen::app::PrepareRun(options.common);
  auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
  const size_t starts = manager.OnNewLevelStart.SubscriberCount();
  const size_t finishes = manager.OnLevelFinish.SubscriberCount();
  EXPECT_THROW(zen::app::SimulateThroughMenu(options), std::runtime_error);
  EXPECT_EQ(manager.OnNewLevelStart.SubscriberCount(), starts);
  EXPECT_EQ(manager.OnLevelFinish.SubscriberCount(), finishes);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace inlevel
