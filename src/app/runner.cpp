// The frame loop of the game in a window and headless, and what every run checks first.
#include "app/runner.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "save/level_manager.h"
#include "save/save_file.h"
#include "ui/how_to_play_window_popup.h"

namespace zen::app {

namespace {
// Turns run options into an engine configuration, starts a scene or level, and drives the frames
// until the run ends. PrepareRun writes the content roots and data folder back into the caller's
// options, so a later MakeConfig on the same options reuses both; the index it returns is what
// CheckLevel and CheckScene test requests against. RunGame wraps Play, which builds the engine,
// starts the scene and then chooses fixed or measured frame times. Level starts go through the
// shared RuntimeLevelManager.
std::vector<std::filesystem::path> ContentRoots(const CommonOptions& common) {
  if (!common.assetRoots.empty()) return common.assetRoots;
  ContentSearch search = FindContent(common.assets);
  if (search.roots.empty())
    throw std::runtime_error("cannot find the game's content (" + search.Describe() + "); name it with --assets DIR");
  return search.roots;
}
}  // namespace

ContentIndex PrepareRun(CommonOptions& common) {
  common.assetRoots = ContentRoots(common);
  EngineConfig identity = GameIdentity();
  // The folder must be settled before ConfigureLog, because the log file is placed inside it.
  if (common.dataDir.empty()) common.dataDir = DefaultDataDirectory(identity).string();
  LogOptions log;
  log.file = std::filesystem::path(common.dataDir) / kLogFileName;
  log.terminalLevel = common.verbose ? LogLevel::Info : LogLevel::Warning;
  if (!common.verbose) log.quietVariable = kLogQuietVariable;  // asking beats the test runner's quiet
  ConfigureLog(log);
  LogInfo("app", "content from {}, data in {}", common.assetRoots.front().string(), common.dataDir);
  return ReadContentIndex(common.assetRoots);
}

// Levels count from zero, planets from one: with 5 planets, levels 0 to 4 pass, and 5 is refused
// with the range 0 (Planet 1) to 4 (Planet 5).
void CheckLevel(int level, const ContentIndex& content) {
  if (level >= 0 && level < content.planets) return;
  // Without this case, empty content would be reported as a range ending at --level -1.
  if (content.planets == 0) throw UsageError(fmt::format("--level {}: the content has no planets", level));
  throw UsageError(fmt::format("--level {}: there are {} planets, --level 0 (Planet 1) to --level {} (Planet {})",
                               level, content.planets, content.planets - 1, content.planets));
}

void CheckScene(const std::string& scene, const ContentIndex& content) {
  // An empty name passes because StartGame takes it as the first scene of the build list.
  if (scene.empty() || std::find(content.scenes.begin(), content.scenes.end(), scene) != content.scenes.end()) return;
  std::string known;
  for (const auto& s : content.scenes) known += (known.empty() ? "" : ", ") + s;
  throw UsageError(fmt::format("--scene {}: no such scene (the scenes are {})", scene, known));
}

EngineConfig MakeConfig(const CommonOptions& common) {
  EngineConfig config = GameIdentity();
  config.assetRoots = ContentRoots(common);
  // An empty folder leaves the one from GameIdentity in place.
  if (!common.dataDir.empty()) config.dataDir = common.dataDir;
  config.seed = common.seed;
  config.headless = common.headless;
  config.mute = common.mute || common.headless;
  config.fullscreen = common.fullscreen;
  config.gamepads = !common.headless;
  config.windowWidth = common.width;
  config.windowHeight = common.height;
  return config;
}

// The default level of -1 becomes level 0 for the gameplay scene; other scenes ignore the level.
void StartGame(Engine& engine, const std::string& scene, int level) {
  // The gameplay scene expects a level to be running when it loads, as the level list
  // starts one right after it begins loading the scene.
  if (scene == "_Gameplay") Vantrel::Save::RuntimeLevelManager::Instance().StartNewLevel(std::max(level, 0));
  engine.Start(scene);
}

std::shared_ptr<AsyncOperation> StartLevelForPilot(int level) {
  using Vantrel::UI::HowToPlayWindowPopUp;
  if (!Prefs::HasKey(HowToPlayWindowPopUp::HOW_TO_PLAY_TAG))
    Prefs::SetString(HowToPlayWindowPopUp::HOW_TO_PLAY_TAG, "");
  if (Vantrel::Save::SaveFile::Data()) Vantrel::Save::SaveFile::Data()->SetLastSelectedLevel(level);
  auto loading = SceneManager::LoadSceneAsync("_Gameplay");
  // The level has to start before this returns: Simulate reads the level caught by its
  // OnNewLevelStart subscription right after the call. The returned operation later tells it
  // whether the scene loaded.
  Vantrel::Save::RuntimeLevelManager::Instance().StartNewLevel(level);
  return loading;
}

namespace {
int Play(const RunOptions& options) {
  Engine engine(MakeConfig(options.common));
  StartGame(engine, options.scene, options.level);
  // Remembered as the level list does when a player picks a level (the save is read as the
  // engine starts): restarting plays the remembered one.
  if (options.scene == "_Gameplay" && Vantrel::Save::SaveFile::Data())
    Vantrel::Save::SaveFile::Data()->SetLastSelectedLevel(std::max(options.level, 0));
  if (options.common.headless) {
    engine.RunFixed(options.frames, 1.0f / 60.0f);
    return 0;
  }
  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  // A frame count of 0 sets no limit, so the loop then runs until the engine is asked to quit.
  for (uint64_t frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    if (engine.quitRequested()) break;
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    // The first frame gets a nominal 1/60 s, since the clock was read just before the loop and
    // would measure almost nothing.
    engine.Frame(frame == 0 ? 1.0f / 60.0f : dt);
  }
  return 0;
}
}  // namespace

int RunGame(const RunOptions& options) {
  try {
    return Play(options);
  } catch (const NoDisplayError& e) {
    // Only a missing display gets this advice; other exceptions leave RunGame unchanged.
    throw std::runtime_error(std::string(e.what()) +
                             "; play on a desktop, or run without one: --headless, "
                             "`zenthos sim --level N` or `zenthos shot --scene NAME --out FILE.png`");
  }
}

}  // namespace zen::app
