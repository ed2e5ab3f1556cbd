// A canvas of 500 elements (panels, images, labels, buttons in rows) laid out and drawn into
// the 2D list each frame, headless: the UI layer's CPU cost per frame, with nothing changed,
// with one label's text changed every frame, and with every element moved every frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/draw2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/game_config.h"

namespace {

zen::RectTransform* Rect(const std::string& name, zen::Component& parent, zen::Vec2 size) {
  auto* go = zen::SceneObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  auto* rt = go->AddComponent<zen::RectTransform>();
  rt->SetSizeDelta(size);
  return rt;
}

// 20 rows of a horizontal layout, each with 6 cards of an image, a label and a button:
// 20 rows + 20 * 6 * 4 = 500 elements besides the canvas.
zen::Canvas* BuildCanvas() {
  auto* canvas = zen::SceneObject::Create("Canvas")->AddComponent<zen::Canvas>();
  auto* column = Rect("Column", *canvas, {1900, 1060});
  auto* v = column->gameObject().AddComponent<zen::VerticalLayoutGroup>();
  v->SetSpacing(4);
  for (int r = 0; r < 20; ++r) {
    auto* row = Rect("Row", *column, {1900, 48});
    row->gameObject().AddComponent<zen::HorizontalLayoutGroup>()->SetSpacing(8);
    for (int c = 0; c < 6; ++c) {
      auto* card = Rect("Card", *row, {300, 48});
      card->gameObject().AddComponent<zen::Image>()->SetColor({0.2f, 0.3f, 0.5f, 1});
      auto* icon = Rect("Icon", *card, {40, 40});
      icon->gameObject().AddComponent<zen::Image>();
      auto* label = Rect("Label", *card, {200, 40});
      auto* text = label->gameObject().AddComponent<zen::Text>();
      text->SetText("Planet " + std::to_string(r * 6 + c + 1));
      text->SetFontSize(24);
      auto* button = Rect("Button", *card, {50, 40});
      button->gameObject().AddComponent<zen::Image>();
      button->gameObject().AddComponent<zen::Button>();
    }
  }
  return canvas;
}

// One frame of the UI layer: layout, visuals and the 2D list.
void LayoutAndDraw(zen::UISystem& ui, zen::Draw2D& out) {
  zen::UISystem::LayoutAll();
  zen::UISystem::UpdateVisuals();
  out.Clear();
  ui.Draw(out);
  benchmark::DoNotOptimize(out.quads().data());
}

zen::EngineConfig CanvasConfig() {
  zen::EngineConfig cfg = zen::testing::GameContentConfig();
  cfg.dataDir = std::filesystem::temp_directory_path() / "zenthos_bench_ui";
  cfg.runStartupHooks = false;
  cfg.windowWidth = 1920;
  cfg.windowHeight = 1080;
  cfg.withoutSubsystems = {"window", "render", "audio", "physics"};
  return cfg;
}

void Report(benchmark::State& state, zen::Canvas& canvas, int layoutsBefore) {
  state.counters["quads"] = static_cast<double>(zen::Draw2D::Current().quads().size());
  state.counters["layouts"] =
      benchmark::Counter(static_cast<double>(canvas.layoutCount() - layoutsBefore), benchmark::Counter::kAvgIterations);
}

void BM_Canvas500LayoutAndDraw(benchmark::State& state) {
  zen::Engine engine(CanvasConfig());
  zen::Canvas* canvas = BuildCanvas();
  zen::UISystem* ui = zen::UISystem::Current();
  engine.Frame(1.0f / 60.0f);  // bakes the glyph atlas once
  const int layouts = canvas->layoutCount();
  for (auto _ : state) LayoutAndDraw(*ui, zen::Draw2D::Current());
  Report(state, *canvas, layouts);
}
BENCHMARK(BM_Canvas500LayoutAndDraw)->Unit(benchmark::kMicrosecond);

void BM_Canvas500OneLabelChanged(benchmark::State& state) {
  zen::Engine engine(CanvasConfig());
  zen::Canvas* canvas = BuildCanvas();
  zen::UISystem* ui = zen::UISystem::Current();
  engine.Frame(1.0f / 60.0f);
  auto* label = canvas->gameObject().GetComponentInChildren<zen::Text>();
  const int layouts = canvas->layoutCount();
  int n = 0;
  for (auto _ : state) {
    label->SetText("Credits: " + std::to_string(++n % 1000));
    LayoutAndDraw(*ui, zen::Draw2D::Current());
  }
  Report(state, *canvas, layouts);
}
BENCHMARK(BM_Canvas500OneLabelChanged)->Unit(benchmark::kMicrosecond);

void BM_Canvas500AllMoved(benchmark::State& state) {
  zen::Engine engine(CanvasConfig());
  zen::Canvas* canvas = BuildCanvas();
  zen::UISystem* ui = zen::UISystem::Current();
  engine.Frame(1.0f / 60.0f);
  auto* column = canvas->transform().GetChild(0)->gameObject().GetComponent<zen::RectTransform>();
  const int layouts = canvas->layoutCount();
  float y = 0;
  for (auto _ : state) {
    y = y > 100 ? 0 : y + 1;
    column->SetAnchoredPosition({0, y});
    LayoutAndDraw(*ui, zen::Draw2D::Current());
  }
  Report(state, *canvas, layouts);
}
BENCHMARK(BM_Canvas500AllMoved)->Unit(benchmark::kMicrosecond);

// Finding the topmost element under the pointer (what every press and drag frame costs).
void BM_Canvas500Raycast(benchmark::State& state) {
  zen::Engine engine(CanvasConfig());
  BuildCanvas();
  engine.Frame(1.0f / 60.0f);
  zen::UISystem* ui = zen::UISystem::Current();
  float x = 0;
  for (auto _ : state) {
    x = x > 1900 ? 0 : x + 37;
    benchmark::DoNotOptimize(ui->Raycast({x, 540}));
  }
}
BENCHMARK(BM_Canvas500Raycast)->Unit(benchmark::kMicrosecond);

}  // namespace
