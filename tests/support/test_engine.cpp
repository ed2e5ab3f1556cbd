// The test engine builder and the reset of the game's class-wide state. Built once into the
// test support library; each program names its own test content in program_data.cpp.
#include "support/test_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "ads/ads_service.h"
#include "audio/audio_manager.h"
#include "engine/platform/window.h"
#include "gameplay/enemy.h"
#include "gameplay/manager.h"
#include "gameplay/maze.h"
#include "gameplay/meteors.h"
#include "gameplay/planet.h"
#include "gameplay/ship.h"
#include "save/level_manager.h"
#include "save/save_file.h"
#include "save/settings.h"
#include "support/game_config.h"
#include "support/registration.h"
#include "support/scratch_dir.h"
#include "toolbox/extensions.h"
#include "toolbox/random.h"
#include "toolbox/registry.h"
#include "ui/windows/menu_windows.h"

namespace zen::testing {

namespace {
void RegisterLayersOnce();
}  // namespace

std::vector<std::string> AllSubsystems() {
  RegisterLayersOnce();
  std::vector<std::string> names;
  for (const SubsystemFactory* f : RegisteredSubsystems()) names.push_back(f->name);
  return names;
}

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

std::vector<std::string> Skipped(const TestEngineOptions& o) {
  const std::vector<std::string> all = AllSubsystems();
  for (auto& name : o.subsystems)
    if (!Contains(all, name)) throw std::invalid_argument("no subsystem is named '" + name + "'");
  std::vector<std::string> skipped = o.without;
  auto skip = [&](const std::string& name) {
    if (!Contains(skipped, name)) skipped.push_back(name);
  };
  if (!o.subsystems.empty())
    for (auto& name : all)
      if (!Contains(o.subsystems, name)) skip(name);
  if (o.sound && !o.gpu) {  // sound only: no window needed
    skip("window");
    skip("render");
  }
  return skipped;
}

}  // namespace

EngineConfig MakeTestConfig(const TestEngineOptions& o) {
  EngineConfig cfg;
  switch (o.content) {
    case Content::Test: cfg.assetRoots = {ProgramTestData()}; break;
    case Content::Game: cfg = GameContentConfig(); break;
    case Content::None: break;
  }
  cfg.assetRoots.insert(cfg.assetRoots.begin(), o.rootsBefore.begin(), o.rootsBefore.end());
  cfg.assetRoots.insert(cfg.assetRoots.end(), o.rootsAfter.begin(), o.rootsAfter.end());
  cfg.dataDir = o.dataDir;
  cfg.seed = o.seed;
  cfg.headless = !o.gpu && !o.sound;
  cfg.mute = !o.sound;
  cfg.gamepads = o.gamepads;
  cfg.windowWidth = o.width;
  cfg.windowHeight = o.height;
  cfg.runStartupHooks = o.startupHooks;
  cfg.withoutSubsystems = Skipped(o);
  if (o.configure) o.configure(cfg);
  return cfg;
}

void ResetGameSingletons() {
  // The log sink is not touched: a test may capture the lines of several engines in turn,
  // and each capture clears it again itself.

  Vantrel::Save::SaveFile::ResetClassState();
  Vantrel::Save::Settings::ResetClassState();
  Vantrel::Save::RuntimeLevelManager::Instance().ResetState();
  Vantrel::Audio::AudioManager::ResetClassState();
  Vantrel::Ads::AdsService::ResetClassState();
  ScriptableDBLoader::ResetClassState();
  RandomExtensions::ResetClassState();
  Vantrel::UI::Windows::SplashScreenWindow::ResetClassState();

  RuntimeExtensionsTools::nfi = NumberFormat{};
  DoNotDestroyOnLoad_perName::list.clear();

  VT_CharacterController::deadshippo = false;
  VT_CharacterController::obshijDeathship.reset();
  VT_CharacterController::setaactive = 1;
  VT_CharacterController::blockButton = false;
  VT_CharacterController::OnSpherePickup.Clear();
  GameplayManager::instance.reset();
  GameplayManager::meteorNumberHere = 0;
  GameplayManager::periodspawntime = 0;
  Labirynth_generator2::generiruem = true;
  Labirynth_generator2::testRun = false;
  Labirynth_generation::generiruem = true;
  Labirynth_generation::testRun = false;
  Meteor::timerMeteors = 10;
  TrackerScript::aktivaciyaPricela = false;
  UkazatelNaVraga::obshijUkazatel.reset();
  PlanetSpawn::InstPlanet.reset();
  PlanetSpawn::planetStatic.reset();
}

namespace {
int& LiveEngines() {
  static int live = 0;
  return live;
}

// The layers' types, subsystems and start-up hooks, registered before the first engine.
// Every test program also registers them when it starts; a second call does nothing, and
// this one keeps an engine made from another static initialiser working.
void RegisterLayersOnce() { RegisterAllLayers(); }
}  // namespace

TestEngine::TestEngine(TestEngineOptions options) : options_(std::move(options)), nested_(LiveEngines()++ > 0) {
  ownsDataDir_ = options_.dataDir.empty();
  dataDir_ = ownsDataDir_ ? ScratchDataDir(options_.area) : options_.dataDir;
  try {
    if (ownsDataDir_) std::filesystem::create_directories(dataDir_);
    if (options_.prepare) options_.prepare(dataDir_);
    Make();
  } catch (...) {
    Close();  // no destructor runs for a constructor that throws
    throw;
  }
}

TestEngine::~TestEngine() { Close(); }

void TestEngine::Close() {
  End();
  --LiveEngines();
  if (ownsDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

void TestEngine::Make() {
  RegisterLayersOnce();
  if (!nested_) ResetGameSingletons();
  if (options_.sound) setenv("SDL_AUDIODRIVER", "dummy", 0);  // never a real sound card in tests
  if (options_.gpu) UseOffscreenVideo();
  EngineConfig cfg = MakeTestConfig(options_);
  cfg.dataDir = dataDir_;
  engine_ = std::make_unique<Engine>(cfg);
  if (options_.start) engine_->Start();
}

void TestEngine::End() {
  engine_.reset();
  if (!nested_) ResetGameSingletons();
}

void TestEngine::Restart() {
  End();
  Make();
}

void TestEngine::Step(int n, float dt) {
  for (int i = 0; i < n; ++i) engine_->Frame(dt);
}

void TestEngine::RunFor(double seconds, float dt) { Step(static_cast<int>(std::lround(seconds / dt)), dt); }

}  // namespace zen::testing
