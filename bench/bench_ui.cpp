// A canvas of 500 elements (panels, images, labels, buttons in rows) laid out and drawn into
// the 2D list each frame, headless: the UI layer's CPU cost per frame.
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
void BuildCanvas() {
  auto* canvas = zen::SceneObject::Create("Canvas")->AddComponent<zen::Canvas>();
  auto* column = Rect("Column", *canvas, {1900, 1060});
  auto* v = column->gameObject().AddComponent<zen::VerticalLayoutGroup>();
  v->spacing = 4;
  for (int r = 0; r < 20; ++r) {
    auto* row = Rect("Row", *column, {1900, 48});
    row->gameObject().AddComponent<zen::HorizontalLayoutGroup>()->spacing = 8;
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
}

void BM_Canvas500LayoutAndDraw(benchmark::State& state) {
  zen::EngineConfig cfg = zen::testing::GameContentConfig();
  cfg.dataDir = std::filesystem::temp_directory_path() / "zenthos_bench_ui";
  cfg.runStartupHooks = false;
  cfg.windowWidth = 1920;
  cfg.windowHeight = 1080;
  cfg.withoutSubsystems = {"window", "render", "audio", "physics"};
  zen::Engine engine(cfg);
  BuildCanvas();
  zen::UISystem* ui = zen::UISystem::Current();
  zen::Draw2D& out = zen::Draw2D::Current();
  engine.Frame(1.0f / 60.0f);  // bakes the glyph atlas once
  for (auto _ : state) {
    zen::UISystem::LayoutAll();
    zen::UISystem::UpdateVisuals();
    out.Clear();
    ui->Draw(out);
    benchmark::DoNotOptimize(out.quads().data());
  }
  state.counters["quads"] = static_cast<double>(out.quads().size());
}
BENCHMARK(BM_Canvas500LayoutAndDraw)->Unit(benchmark::kMicrosecond);

// Finding the topmost element under the pointer (what every press and drag frame costs).
void BM_Canvas500Raycast(benchmark::State& state) {
  zen::EngineConfig cfg = zen::testing::GameContentConfig();
  cfg.dataDir = std::filesystem::temp_directory_path() / "zenthos_bench_ui";
  cfg.runStartupHooks = false;
  cfg.windowWidth = 1920;
  cfg.windowHeight = 1080;
  cfg.withoutSubsystems = {"window", "render", "audio", "physics"};
  zen::Engine engine(cfg);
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
