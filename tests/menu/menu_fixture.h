// The main menu over the game's own content with a planet registry of ten levels (three
// planets repeated), headless or drawn by the GPU through SDL's offscreen driver. A test
// may write "save.json" before the menu starts.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/window.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "support/scratch_dir.h"
#include "ui/windows/base/windows_manager.h"
#include "ui/windows/menu_windows.h"

namespace zen::testing {

inline EngineConfig MenuConfig(bool gpu, int width = 1920, int height = 1080) {
  EngineConfig cfg = zen::testing::GameContentConfig();
  cfg.assetRoots.insert(cfg.assetRoots.begin(), ZENTHOS_TEST_DATA);
  cfg.dataDir = ScratchDataDir("menu");
  cfg.seed = 7;
  cfg.headless = !gpu;
  cfg.mute = true;
  cfg.windowWidth = width;
  cfg.windowHeight = height;
  cfg.withoutSubsystems = {"audio"};
  return cfg;
}

class MenuTest : public ::testing::Test {
 protected:
  ~MenuTest() override {
    auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
    if (manager.Current()) manager.FinishCurrentLevel(false);
    manager.SetIsPaused(false);
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Starts the game at the menu, after writing `saveJson` as the progress file when given.
  void StartMenu(const std::string& saveJson = "", bool gpu = false, int width = 1920, int height = 1080) {
    if (gpu) UseOffscreenVideo();
    engine_.reset();
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
    EngineConfig cfg = MenuConfig(gpu, width, height);
    dir_ = cfg.dataDir;
    std::filesystem::create_directories(dir_);
    if (!saveJson.empty()) std::ofstream(dir_ / "save.json") << saveJson;
    engine_ = std::make_unique<Engine>(cfg);
    engine_->Start();
    Frame();
  }
  void Frame(int n = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
  }
  Engine& engine() { return *engine_; }
  const std::filesystem::path& dataDir() const { return dir_; }

  static Vantrel::UI::Windows::Base::WindowsController& Controller() {
    return *Vantrel::UI::Windows::Base::WindowsManager::Instance()->controller();
  }
  static Vantrel::UI::Windows::Base::IWindow* Current() { return Controller().Current(); }
  template <class W>
  static W* Window() {
    for (auto* w : Vantrel::UI::Windows::Base::WindowsManager::Container().Windows())
      if (auto* found = dynamic_cast<W*>(w)) return found;
    return nullptr;
  }
  static bool Shown(Vantrel::UI::Windows::Base::WindowBase* w) { return w && w->gameObject().activeInHierarchy(); }
  // The level list, opened past the splash.
  Vantrel::UI::Windows::LevelListWindow* OpenList() {
    if (dynamic_cast<Vantrel::UI::Windows::SplashScreenWindow*>(Current()))
      Window<Vantrel::UI::Windows::SplashScreenWindow>()->PlayButtonBehaviour();
    Frame();
    return Window<Vantrel::UI::Windows::LevelListWindow>();
  }
  std::string ReadData(const char* file) const {
    std::ifstream in(dir_ / file);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace zen::testing
