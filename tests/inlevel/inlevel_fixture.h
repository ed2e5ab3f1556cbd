// A headless engine over the game's own content, started at the menu as the game starts
// (so the loading overlay exists), with one level played in the in-level scene, and
// helpers that find the scene's windows and press their controls through the pointer.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_state.h"
#include "engine/ui/rect_transform.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "support/test_engine.h"
#include "ui/how_to_play_window_popup.h"
#include "ui/windows/base/windows_manager.h"

namespace inlevel {

class InLevelTest : public ::testing::Test {
 protected:
  InLevelTest() : dir_(zen::testing::ScratchDataDir("inlevel")) {}
  ~InLevelTest() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A new engine on this test's data folder, at the menu. `returning`: the how-to-play
  // window has been shown before. `gamepads`: open game controllers, as a window does.
  void StartGame(bool returning = true, bool gamepads = false) {
    auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
    if (manager.Current()) manager.FinishCurrentLevel(false);
    engine_.reset();
    engine_ = std::make_unique<zen::testing::TestEngine>(
        zen::testing::TestEngineOptions{.content = zen::testing::Content::Game,
                                        .gamepads = gamepads,
                                        .startupHooks = true,
                                        .start = true,
                                        .seed = 5,
                                        .dataDir = dir_});
    if (returning) zen::Prefs::SetString(Vantrel::UI::HowToPlayWindowPopUp::HOW_TO_PLAY_TAG, "");
  }
  // Loads the in-level scene and starts `index` as the level list does, then runs frames
  // until the level's planet has set the level up.
  void PlayLevel(int index = 0) {
    zen::SceneManager::LoadSceneAsync("_Gameplay");
    Vantrel::Save::RuntimeLevelManager::Instance().StartNewLevel(index);
    level = Vantrel::Save::RuntimeLevelManager::Instance().Current();
    for (int i = 0; i < 20 && !(InScene("_Gameplay") && level->MaxFuelCount() > 0); ++i) Frame();
    ASSERT_TRUE(InScene("_Gameplay"));
    ASSERT_GT(level->MaxFuelCount(), 0.0f);
  }

  // Takes the ship off the planet, so that only the test picks spheres and ends the level.
  void Grounded() {
    if (zen::SceneObject* ship = zen::SceneObject::Find("space_figher_01")) zen::DestroyImmediate(ship);
    level->SetMaxFuelCount(1e6f);
  }

  static bool InScene(const char* name) { return zen::SceneManager::GetActiveScene().name() == name; }
  void Frame(int n = 1) { engine_->Step(n); }
  // Runs frames for `seconds` of real time (the headless clock).
  void Seconds(float seconds) { engine_->RunFor(seconds); }

  template <class T>
  T* Find() const {
    for (auto& object : engine().objects())
      if (auto* c = object->GetComponent<T>()) return c;
    return nullptr;
  }
  template <class T>
  bool Shown() const {
    T* w = Find<T>();
    return w && w->gameObject().activeInHierarchy();
  }
  Vantrel::UI::Windows::Base::IWindow* Current() const {
    return Vantrel::UI::Windows::Base::WindowsManager::Controller().Current();
  }

  // Down and up over the centre of `control`, through the input layer.
  void Press(zen::Component* control) {
    ASSERT_NE(control, nullptr);
    zen::Rect r = control->GetComponent<zen::RectTransform>()->screenRect();
    zen::Vec2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    Push({zen::RawInputEvent::Type::PointerMove, at});
    Push({zen::RawInputEvent::Type::PointerDown, at});
    Frame();
    Push({zen::RawInputEvent::Type::PointerUp, at});
    Frame();
  }
  void Key(const char* name) {
    zen::RawInputEvent down(zen::RawInputEvent::Type::KeyDown);
    down.key = name;
    Push(down);
    Frame();
    zen::RawInputEvent up(zen::RawInputEvent::Type::KeyUp);
    up.key = name;
    Push(up);
    Frame();
  }
  void Push(zen::RawInputEvent e) { zen::InputState::Of(engine()).Push(std::move(e)); }

  zen::Engine& engine() const { return engine_->engine(); }
  const std::filesystem::path& dir() const { return dir_; }
  std::shared_ptr<Vantrel::Save::RuntimeLevel> level;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<zen::testing::TestEngine> engine_;
};

}  // namespace inlevel
