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
#include "support/test_engine.h"

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    harness_ = std::make_unique<zen::testing::TestEngine>(
        zen::testing::TestEngineOptions{.content = zen::testing::Content::Game,
                                        .without = {"window", "render", "audio"},
                                        .width = 1920,
                                        .height = 1080,
                                        .seed = 3,
                                        .area = "ui"});
  }
  void TearDown() override { harness_.reset(); }
  zen::Engine& engine() { return harness_->engine(); }
  void Frame(float dt = zen::testing::kFrameSeconds) { harness_->Step(1, dt); }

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
  void Push(zen::RawInputEvent e) { zen::InputState::Of(engine()).queue.push_back(e); }
  std::unique_ptr<zen::testing::TestEngine> harness_;
};
