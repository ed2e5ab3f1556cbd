// The one way tests make an engine: which subsystems it has (headless by default, the GPU
// through SDL's offscreen driver or the mixer on SDL's dummy driver when asked), which
// content it searches, a private data folder, and the game's class-wide state reset before
// it starts and after it ends, so that a test program run as a whole behaves as one run per
// test.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "support/scratch_dir.h"

namespace zen::testing {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

// Which content the engine searches, before the options' own extra folders.
enum class Content {
  Test,  // the test folder's own data (its scenes, templates and build list)
  Game,  // the game's content and the generated clips, sprites and font, with its identity
  None,  // nothing but the extra folders
};

struct TestEngineOptions {
  Content content = Content::Test;
  std::vector<std::filesystem::path> rootsBefore{};  // searched before the content
  std::vector<std::filesystem::path> rootsAfter{};   // searched after it

  // The subsystems wanted by name (empty: all of them), less those in `without`.
  std::vector<std::string> subsystems{};
  std::vector<std::string> without{};
  bool gpu = false;       // a window and GL through SDL's offscreen driver (muted)
  bool sound = false;     // the real mixer on SDL's dummy driver
  bool gamepads = false;  // open game controllers, as a window does
  int width = 1280, height = 720;

  bool startupHooks = false;  // the game's start-up hooks when the engine starts
  bool start = false;         // start the engine (the first scene of the build list)
  uint64_t seed = 7;

  // A fresh scratch folder named after `area` unless `dataDir` is given; a given folder is
  // the caller's: neither made nor removed here.
  std::string area = "test";
  std::filesystem::path dataDir{};
  // Puts files into the data folder before the engine is made (a save file, preferences).
  std::function<void(const std::filesystem::path&)> prepare{};

  // The last word on the configuration, for what no option above covers.
  std::function<void(EngineConfig&)> configure{};
};

// Every name a subsystem registers under, in the order they run.
std::vector<std::string> AllSubsystems();

// The data folder of the running test program's own tests (tests/<program>/data); each
// program defines it, in program_data.cpp.
const char* ProgramTestData();

// The configuration `options` describe.
EngineConfig MakeTestConfig(const TestEngineOptions& options);

// Puts the game's class-wide state (loaded save file and settings, audio manager, ads
// service, registry assets, seeded table, level manager, gameplay and window statics) back
// as it is when the process starts.
void ResetGameSingletons();

class TestEngine {
 public:
  explicit TestEngine(TestEngineOptions options = {});
  ~TestEngine();
  TestEngine(const TestEngine&) = delete;
  TestEngine& operator=(const TestEngine&) = delete;

  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  Engine& operator*() { return *engine_; }
  const std::filesystem::path& dataDir() const { return dataDir_; }
  const TestEngineOptions& options() const { return options_; }

  // `n` frames of `dt` seconds each.
  void Step(int n = 1, float dt = kFrameSeconds);
  // Frames of `dt` for `seconds` (rounded to whole frames).
  void RunFor(double seconds, float dt = kFrameSeconds);

  // Ends the engine and makes a new one over the same data folder, as a player quitting
  // and launching the game again.
  void Restart();

 private:
  void Make();
  void End();
  void Close();

  TestEngineOptions options_;
  std::filesystem::path dataDir_;
  bool ownsDataDir_ = false;
  // Made while another test engine lives (a second engine of one test): the game's
  // class-wide state is the first one's and is left alone.
  bool nested_ = false;
  std::unique_ptr<Engine> engine_;
};

}  // namespace zen::testing
