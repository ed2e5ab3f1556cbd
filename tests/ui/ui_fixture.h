// A headless engine for UI tests: a 1920x1080 screen, no window, audio or 3D rendering, and
// helpers that build UI hierarchies and press the pointer through the input layer.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/input_state.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "support/game_config.h"
#include "support/scratch_dir.h"

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zen::testing::ScratchDataDir("ui");
    std::filesystem::create_directories(dir_);
    zen::EngineConfig cfg = zen::testing::GameContentConfig();
    cfg.dataDir = dir_;
    cfg.seed = 3;
    cfg.runStartupHooks = false;
    cfg.windowWidth = 1920;
    cfg.windowHeight = 1080;
    cfg.withoutSubsystems = {"window", "render", "audio"};
    engine_ = std::make_unique<zen::Engine>(cfg);
  }
  void TearDown() override {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  zen::Engine& engine() { return *engine_; }
  void Frame(float dt = 1.0f / 60.0f) { engine_->Frame(dt); }

  // A root canvas covering the screen.
  zen::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
    auto* go = zen::SceneObject::Create(name);
    auto* c = go->AddComponent<zen::Canvas>();
    c->sortingOrder = sortingOrder;
    return c;
  }
  // A UI object under `parent` with its RectTransform set.
  static zen::RectTransform* MakeRect(const std::string& name, zen::Component& parent, zen::Vec2 anchoredPosition,
                                      zen::Vec2 size, zen::Vec2 anchor = {0.5f, 0.5f}, zen::Vec2 pivot = {0.5f, 0.5f}) {
    auto* go = zen::SceneObject::Create(name);
    go->transform().SetParent(&parent.transform(), false);
    auto* rt = go->AddComponent<zen::RectTransform>();
    rt->SetAnchorMin(anchor);
    rt->SetAnchorMax(anchor);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(anchoredPosition);
    rt->SetSizeDelta(size);
    return rt;
  }

  // Raw pointer events, folded in by the input layer at the next frame's start.
  void PointerDown(zen::Vec2 p) { Push({zen::RawInputEvent::Type::PointerDown, p}); }
  void PointerMove(zen::Vec2 p) { Push({zen::RawInputEvent::Type::PointerMove, p}); }
  void PointerUp(zen::Vec2 p) { Push({zen::RawInputEvent::Type::PointerUp, p}); }
  void Tap(zen::Vec2 p) {
    PointerDown(p);
    Frame();
    PointerUp(p);
    Frame();
  }
  // Presses at `from`, moves in `steps` frames to `to`, and releases there.
  void Drag(zen::Vec2 from, zen::Vec2 to, int steps = 10, float dt = 1.0f / 60.0f) {
    PointerDown(from);
    Frame(dt);
    for (int i = 1; i <= steps; ++i) {
      PointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
      Frame(dt);
    }
    PointerUp(to);
    Frame(dt);
  }

 private:
  void Push(zen::RawInputEvent e) { zen::InputState::Of(*engine_).queue.push_back(e); }
  std::filesystem::path dir_;
  std::unique_ptr<zen::Engine> engine_;
};
