// A sample canvas drawn on the GPU (SDL's offscreen EGL driver) and saved as a PNG: buttons
// with a label, a toggle group, a slider and a scroll view of ten coloured cards, checked by
// pixel where each widget must be.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "render/render_fixture.h"

namespace zen::testing {
namespace {

RectTransform* Add(const std::string& name, Component& parent, Vec2 pos, Vec2 size, Color color) {
  auto* go = SceneObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchoredPosition(pos);
  rt->SetSizeDelta(size);
  go->AddComponent<Image>()->SetColor(color);
  return rt;
}

const Color kCards[10] = {{1, 0, 0}, {0, 1, 0},    {0, 0, 1},    {1, 1, 0},    {0, 1, 1},
                          {1, 0, 1}, {1, 0.5f, 0}, {0.5f, 0, 1}, {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}};

// Canvas units to screen pixels on a 960x540 screen: half scale about the centre.
int X(float u) { return static_cast<int>(480 + u * 0.5f); }
int Y(float u) { return static_cast<int>(270 + u * 0.5f); }
bool Is(const Rgba& c, const Color& want) {
  return Near(c, static_cast<int>(want.r * 255), static_cast<int>(want.g * 255), static_cast<int>(want.b * 255), 8);
}

TEST(SampleCanvas, WidgetsAppearWhereTheyArePlaced) {
  auto harness = MakeGpuEngine(960, 540);
  ASSERT_NE(harness, nullptr);
  Engine* engine = &harness->engine();
  auto* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
  auto* back = Add("Background", *canvas, {0, 0}, {0, 0}, {0.1f, 0.1f, 0.1f});
  back->SetAnchorMin({0, 0});
  back->SetAnchorMax({1, 1});

  auto* play = Add("Play", *canvas, {-600, 350}, {400, 160}, {0.8f, 0, 0});
  play->gameObject().AddComponent<Button>();
  auto* label = SceneObject::Create("Label");
  label->transform().SetParent(&play->transform(), false);
  auto* lrt = label->AddComponent<RectTransform>();
  lrt->SetAnchorMin({0, 0});
  lrt->SetAnchorMax({1, 1});
  lrt->SetSizeDelta({0, 0});
  auto* text = label->AddComponent<Text>();
  text->SetText("PLAY");
  text->SetFontSize(100);
  text->SetAlignment(TextAnchor::MiddleCenter);
  text->SetColor({1, 1, 1});
  Add("Quit", *canvas, {-600, 100}, {400, 160}, {0, 0.8f, 0})->gameObject().AddComponent<Button>();

  auto* group = canvas->gameObject().AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    auto* box = Add("Toggle" + std::to_string(i), *canvas, {200.0f + 200.0f * i, 350}, {120, 120}, {0.3f, 0.3f, 0.3f});
    auto* check = Add("Check", *box, {0, 0}, {80, 80}, {1, 1, 1});
    auto* t = box->gameObject().AddComponent<Toggle>();
    t->graphic = check->gameObject().GetComponent<Graphic>();
    t->SetGroup(group);
    toggles.push_back(t);
  }
  toggles[1]->SetIsOn(true);

  auto* track = Add("Slider", *canvas, {400, 100}, {600, 40}, {0.3f, 0.3f, 0.3f});
  auto* slider = track->gameObject().AddComponent<Slider>();
  auto* fill = Add("Fill", *track, {0, 0}, {0, 0}, {0, 0.4f, 1});
  fill->SetAnchorMin({0, 0});
  fill->SetAnchorMax({0, 1});
  slider->fillRect = fill;
  slider->SetValue(0.5f);

  auto* view = Add("Viewport", *canvas, {0, -300}, {1600, 360}, {0.2f, 0.2f, 0.2f});
  view->gameObject().AddComponent<RectMask>();
  auto* scroll = view->gameObject().AddComponent<ScrollRect>();
  scroll->vertical = false;
  auto* content = SceneObject::Create("Content")->AddComponent<RectTransform>();
  content->transform().SetParent(&view->transform(), false);
  content->SetAnchorMin({0, 0});
  content->SetAnchorMax({0, 1});
  content->SetPivot({0, 0.5f});
  content->SetSizeDelta({0, 0});
  auto* row = content->gameObject().AddComponent<HorizontalLayoutGroup>();
  row->SetSpacing(40);
  row->SetPadding({40, 0, 0, 0});
  row->SetChildAlignment(TextAnchor::MiddleLeft);
  content->gameObject().AddComponent<ContentSizeFitter>()->SetHorizontalFit(FitMode::PreferredSize);
  for (int i = 0; i < 10; ++i) Add("Card" + std::to_string(i), *content, {0, 0}, {300, 300}, kCards[i]);
  scroll->content = content;

  for (int i = 0; i < 3; ++i) engine->Frame(1.0f / 60.0f);
  auto* rs = engine->Get<RenderSystem>();
  ASSERT_NE(rs, nullptr);
  const auto png = engine->config().dataDir / "sample_canvas.png";
  ASSERT_TRUE(rs->Screenshot(png));
  EXPECT_GT(std::filesystem::file_size(png), 1000u);
  Picture pic = ReadScreen(*engine);
  ASSERT_EQ(pic.width, 960);

  EXPECT_TRUE(Is(pic.At(X(0), Y(500)), {0.1f, 0.1f, 0.1f}));  // background
  EXPECT_TRUE(Is(pic.At(X(-600), Y(100)), {0, 0.8f, 0}));     // the second button
  EXPECT_TRUE(Is(pic.At(X(-780), Y(350)), {0.8f, 0, 0}));     // the first, beside its label
  int lit = 0;  // the label's glyphs: near-white pixels inside the red button
  for (int x = X(-780); x < X(-420); ++x)
    for (int y = Y(300); y < Y(400); ++y) lit += pic.At(x, y).g > 200 ? 1 : 0;
  EXPECT_GT(lit, 100);
  EXPECT_TRUE(Is(pic.At(X(400), Y(350)), {1, 1, 1}));           // the toggle that is on shows its check
  EXPECT_TRUE(Is(pic.At(X(200), Y(350)), {0.3f, 0.3f, 0.3f}));  // the others do not
  EXPECT_TRUE(Is(pic.At(X(200), Y(100)), {0, 0.4f, 1}));        // the slider's fill reaches half-way
  EXPECT_TRUE(Is(pic.At(X(600), Y(100)), {0.3f, 0.3f, 0.3f}));
  // Cards start 40 units into the viewport (left edge at -800) and repeat every 340.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(Is(pic.At(X(-800 + 40 + 150 + 340.0f * i), Y(-300)), kCards[i])) << i;
  // Card 4 straddles the viewport's right edge: cut off there, the background beyond.
  EXPECT_TRUE(Is(pic.At(X(790), Y(-300)), kCards[4]));
  EXPECT_TRUE(Is(pic.At(X(830), Y(-300)), {0.1f, 0.1f, 0.1f}));
  std::filesystem::remove_all(engine->config().dataDir);
}

}  // namespace
}  // namespace zen::testing
