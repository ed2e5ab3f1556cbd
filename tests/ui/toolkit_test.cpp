// The UI toolkit: canvas scaling, rectangle geometry, pointer routing through nested
// canvases and its claim on the press, toggle groups, sliders and scroll views under drag,
// immediate layout rebuilds and text wrapping.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/input/input.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "support/test_engine.h"
#include "ui/ui_fixture.h"

namespace {

using zen::Vec2;

TEST_F(UiTest, CanvasesScaleFromTheReferenceResolution) {
  struct Case {
    int w, h;
    float match, scale;
    bool expand = false;
  } cases[] = {
      {1920, 1080, 1, 1.0f},
      {1280, 720, 1, 2.0f / 3.0f},
      {3840, 2160, 0, 2.0f},
      {2400, 1080, 1, 1.0f},
      {2400, 1080, 0, 1.25f},
      {2400, 1080, 0.5f, 1.118034f},
      // Expanding keeps the whole 1920x1080 on screen, whichever side is short.
      {800, 600, 1, 800.0f / 1920.0f, true},
      {2400, 1080, 0, 1.0f, true},
      {1080, 1920, 1, 0.5625f, true},
  };
  zen::Canvas* canvas = MakeCanvas("Canvas");
  for (const Case& c : cases) {
    zen::Screen::SetSize(c.w, c.h);
    canvas->matchWidthOrHeight = c.match;
    canvas->expand = c.expand;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f)
        << c.w << "x" << c.h << " match " << c.match << (c.expand ? " expand" : "");
    zen::Rect r = canvas->gameObject().GetComponent<zen::RectTransform>()->screenRect();
    EXPECT_NEAR(r.width, static_cast<float>(c.w), 1e-2f);
    EXPECT_NEAR(r.height, static_cast<float>(c.h), 1e-2f);
  }
}

TEST_F(UiTest, RectanglesFollowAnchorsPivotAndScale) {
  zen::Screen::SetSize(960, 540);  // scale 0.5
  zen::Canvas* canvas = MakeCanvas("Canvas");
  auto* panel = MakeRect("Panel", *canvas, {0, 0}, {-200, -100});
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});  // stretched, 100 and 50 units in from each edge
  EXPECT_EQ(panel->rect(), (zen::Rect{-860, -490, 1720, 980}));
  auto* box = MakeRect("Box", *panel, {10, 20}, {100, 50}, {1, 0}, {1, 0});  // bottom-right corner
  box->transform().SetLocalScale({2, 2, 1});
  std::array<zen::Vec3, 4> c;
  box->GetWorldCorners(c);
  // Panel's bottom-right in screen pixels: (910, 25); the pivot sits 10 and 20 units off it.
  EXPECT_NEAR(c[0].x, 910 + 5 - 100, 1e-3f);
  EXPECT_NEAR(c[0].y, 25 + 10, 1e-3f);
  EXPECT_NEAR(c[2].x, 910 + 5, 1e-3f);
  EXPECT_NEAR(c[2].y, 25 + 10 + 50, 1e-3f);
  EXPECT_EQ(box->ScreenToLocalPoint({c[2].x, c[2].y}), Vec2(0, 50));
}

class RoutingTest : public UiTest {
 protected:
  zen::Button* MakeButton(const std::string& name, zen::Component& parent, Vec2 pos, Vec2 size, int& clicks) {
    auto* rt = MakeRect(name, parent, pos, size);
    rt->gameObject().AddComponent<zen::Image>();
    auto* b = rt->gameObject().AddComponent<zen::Button>();
    b->onClick.Subscribe([&clicks] { ++clicks; });
    return b;
  }
};

TEST_F(RoutingTest, TheTopmostElementTakesThePressAcrossCanvases) {
  int low = 0, high = 0, nested = 0;
  zen::Canvas* back = MakeCanvas("Back", 0);
  zen::Canvas* front = MakeCanvas("Front", 5);
  MakeButton("Low", *back, {0, 0}, {800, 800}, low);
  MakeButton("High", *front, {200, 0}, {400, 400}, high);
  // A nested canvas drawn as its own layer above both.
  auto* layer = MakeRect("Layer", *back, {0, 0}, {1920, 1080});
  auto* sub = layer->gameObject().AddComponent<zen::Canvas>();
  sub->overrideSorting = true;
  sub->sortingOrder = 10;
  auto* top = MakeButton("Nested", *sub, {-300, 0}, {200, 200}, nested);
  // A label inside the nested button: presses on it belong to the button.
  auto* label = MakeRect("Label", *top, {0, 0}, {100, 40});
  label->gameObject().AddComponent<zen::Text>()->SetText("Go");

  Tap({960 + 200, 540});  // Low and High overlap: High's canvas is in front
  Tap({960 - 300, 540});  // the nested layer over Low
  Tap({960 - 300, 540 + 60});
  Tap({960, 540 + 350});  // only Low
  EXPECT_EQ(high, 1);
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(low, 1);
  ASSERT_EQ(zen::UISystem::Current()->Raycast({960 - 300, 540}), label->gameObject().GetComponent<zen::Graphic>());
}

TEST_F(RoutingTest, PressesOnControlsNeverReachTheGameButPlainImagesLetThemThrough) {
  int clicks = 0;
  zen::Canvas* canvas = MakeCanvas("Canvas");
  MakeButton("Button", *canvas, {-400, 0}, {300, 300}, clicks);
  MakeRect("Backdrop", *canvas, {400, 0}, {300, 300})->gameObject().AddComponent<zen::Image>();

  PointerDown({960 - 400, 540});
  Frame();
  EXPECT_FALSE(zen::Input::GetPointerDown());
  EXPECT_FALSE(zen::Input::GetPointer());
  EXPECT_TRUE(zen::Input::IsPointerOverUI());
  PointerUp({960 - 400, 540});
  Frame();
  EXPECT_FALSE(zen::Input::GetPointerUp());
  EXPECT_EQ(clicks, 1);
  Frame();
  EXPECT_FALSE(zen::Input::IsPointerOverUI());

  PointerDown({960 + 400, 540});  // on an image with no control: the game steers
  Frame();
  EXPECT_TRUE(zen::Input::GetPointerDown());
  PointerUp({960 + 400, 540});
  Frame();
  PointerDown({100, 100});  // on nothing
  Frame();
  EXPECT_TRUE(zen::Input::GetPointer());
}

TEST_F(RoutingTest, AClickNeedsTheReleaseOnTheSameControlAndAnInteractableOne) {
  int clicks = 0;
  zen::Canvas* canvas = MakeCanvas("Canvas");
  zen::Button* b = MakeButton("Button", *canvas, {0, 0}, {300, 300}, clicks);
  PointerDown({960, 540});
  Frame();
  EXPECT_EQ(b->currentState(), zen::SelectionState::Pressed);
  PointerUp({100, 100});  // released elsewhere
  Frame();
  b->interactable = false;
  Tap({960, 540});
  EXPECT_EQ(clicks, 0);
  Frame();
  EXPECT_EQ(b->targetGraphic->tint(), b->disabledColor);
  b->interactable = true;
  Tap({960, 540});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, AToggleGroupKeepsAtMostOneOnAndReportsEachChange) {
  zen::Canvas* canvas = MakeCanvas("Canvas");
  auto* group = canvas->gameObject().AddComponent<zen::ToggleGroup>();
  std::vector<std::string> events;
  std::vector<zen::Toggle*> toggles;
  for (int i = 0; i < 3; ++i) {
    auto* rt = MakeRect("T" + std::to_string(i), *canvas, {-400.0f + 400.0f * i, 0}, {200, 200});
    rt->gameObject().AddComponent<zen::Image>();
    auto* t = rt->gameObject().AddComponent<zen::Toggle>();
    t->onValueChanged.Subscribe([&events, i](bool on) { events.push_back(std::to_string(i) + (on ? "+" : "-")); });
    t->SetGroup(group);
    toggles.push_back(t);
  }
  toggles[0]->SetIsOn(true);
  toggles[2]->SetIsOn(true);
  EXPECT_EQ(events, (std::vector<std::string>{"0+", "0-", "2+"}));
  EXPECT_EQ(group->ActiveToggles(), (std::vector<zen::Toggle*>{toggles[2]}));

  events.clear();
  toggles[2]->SetIsOn(false);  // the last one on stays on, silently
  EXPECT_TRUE(toggles[2]->isOn());
  Tap({960 - 400, 540});  // clicking the first switches over
  EXPECT_EQ(events, (std::vector<std::string>{"2-", "0+"}));
  toggles[1]->interactable = false;
  Tap({960, 540});
  EXPECT_FALSE(toggles[1]->isOn());

  group->allowSwitchOff = true;
  events.clear();
  Tap({960 - 400, 540});
  EXPECT_EQ(events, (std::vector<std::string>{"0-"}));
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiTest, ASliderFollowsPressAndDragWithinItsRange) {
  zen::Canvas* canvas = MakeCanvas("Canvas");
  auto* rt = MakeRect("Slider", *canvas, {0, 0}, {1000, 40});
  rt->gameObject().AddComponent<zen::Image>();  // the track takes the pointer
  auto* slider = rt->gameObject().AddComponent<zen::Slider>();
  auto* fill = MakeRect("Fill", *slider, {0, 0}, {0, 0});
  fill->SetAnchorMin({0, 0});
  fill->SetAnchorMax({0, 1});
  fill->gameObject().AddComponent<zen::Image>();
  slider->fillRect = fill;
  slider->minValue = 0;
  slider->maxValue = 10;
  std::vector<float> values;
  slider->onValueChanged.Subscribe([&](float v) { values.push_back(v); });

  PointerDown({960 - 250, 540});  // a quarter along
  Frame();
  EXPECT_FLOAT_EQ(slider->value(), 2.5f);
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
  for (float x : {960.0f, 960.0f + 400, 960.0f + 900}) {  // beyond the end: clamped
    PointerMove({x, 560});
    Frame();
  }
  PointerUp({960 + 900, 560});
  Frame();
  EXPECT_EQ(values, (std::vector<float>{2.5f, 5.0f, 9.0f, 10.0f}));
  slider->wholeNumbers = true;
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->value(), 3.0f);
  slider->SetValue(3.2f);  // the same whole number: no event
  EXPECT_EQ(values.back(), 3.0f);
  EXPECT_EQ(values.size(), 5u);
}

class ListTest : public UiTest {
 protected:
  // A horizontal list of `n` cards 300 wide with 20 between, in a 1000-wide viewport.
  void Build(int n) {
    canvas = MakeCanvas("Canvas");
    auto* view = MakeRect("Viewport", *canvas, {0, 0}, {1000, 400});
    view->gameObject().AddComponent<zen::Image>();
    view->gameObject().AddComponent<zen::RectMask>();
    scroll = view->gameObject().AddComponent<zen::ScrollRect>();
    scroll->vertical = false;
    content = MakeRect("Content", *view, {0, 0}, {0, 0}, {0, 0}, {0, 0.5f});
    content->SetAnchorMax({0, 1});
    auto* row = content->gameObject().AddComponent<zen::HorizontalLayoutGroup>();
    row->SetSpacing(20);
    row->SetPadding({10, 0, 0, 0});
    row->SetChildAlignment(zen::TextAnchor::MiddleLeft);
    content->gameObject().AddComponent<zen::ContentSizeFitter>()->SetHorizontalFit(zen::FitMode::PreferredSize);
    for (int i = 0; i < n; ++i) {
      auto* card = MakeRect("Card" + std::to_string(i), *content, {0, 0}, {300, 300});
      card->gameObject().AddComponent<zen::Image>();
      cards.push_back(card);
    }
    scroll->content = content;
    scroll->onValueChanged.Subscribe([this](Vec2 p) { reported.push_back(p); });
  }
  zen::Canvas* canvas = nullptr;
  zen::ScrollRect* scroll = nullptr;
  zen::RectTransform* content = nullptr;
  std::vector<zen::RectTransform*> cards;
  std::vector<Vec2> reported;
};

TEST_F(ListTest, ARebuildGivesFinalPositionsAtOnce) {
  Build(10);
  EXPECT_EQ(cards[3]->anchoredPosition().x, 0.0f);  // not laid out yet
  zen::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  EXPECT_FLOAT_EQ(content->sizeDelta().x, 10 + 10 * 300 + 9 * 20);
  for (int i = 0; i < 10; ++i) {
    // Anchored to the content's left edge, so the anchored x is the card's centre.
    EXPECT_FLOAT_EQ(cards[i]->anchoredPosition().x, 10 + 150 + 320.0f * i);
    EXPECT_EQ(cards[i]->anchorMin(), Vec2(0, 1));
  }
  EXPECT_FLOAT_EQ(cards[0]->anchoredPosition().y, -200);  // centred in the 400 high row
  // Screen: the viewport's left edge is at 960 - 500.
  EXPECT_FLOAT_EQ(cards[1]->screenRect().x, 460 + 10 + 320);
}

TEST_F(ListTest, NormalizedPositionMapsTheHiddenLengthAndIsReportedOnce) {
  Build(10);
  zen::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
  const float hidden = 3190 - 1000;
  scroll->SetNormalizedPosition({0.3f, 0});
  EXPECT_NEAR(content->anchoredPosition().x, -0.3f * hidden, 1e-2f);
  EXPECT_NEAR(scroll->normalizedPosition().x, 0.3f, 1e-5f);
  Frame();
  Frame();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NEAR(reported[0].x, 0.3f, 1e-5f);
  scroll->SetHorizontalNormalizedPosition(1);
  EXPECT_NEAR(content->anchoredPosition().x, -hidden, 1e-2f);
}

TEST_F(ListTest, DraggingMovesTheContentGlidesAfterReleaseAndSpringsBackFromTheEdge) {
  Build(10);
  Frame();
  int clicks = 0;
  auto* button = cards[1]->gameObject().AddComponent<zen::Button>();
  button->onClick.Subscribe([&] { ++clicks; });
  // A drag that starts on a card's button scrolls and does not click it.
  Drag({960 - 500 + 10 + 320 + 150, 540}, {960 - 500 + 10 + 320 + 150 - 600, 540}, 6);
  EXPECT_EQ(clicks, 0);
  // The content followed the finger 600 units, then glides on from the release frame.
  float released = content->anchoredPosition().x;
  EXPECT_LT(released, -600);
  EXPECT_GT(released, -700);
  EXPECT_LT(scroll->velocity.x, -1000);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_LT(content->anchoredPosition().x, released - 300);
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_EQ(scroll->velocity.x, 0.0f);  // at rest, inside the scrolling range
  EXPECT_GE(content->anchoredPosition().x, -2190.5f);
  EXPECT_FALSE(reported.empty());

  // Dragging past the start stretches less than the finger moves, then springs back.
  scroll->SetNormalizedPosition({0, 0});
  Frame();
  Drag({600, 540}, {1000, 540}, 4);
  float stretched = content->anchoredPosition().x;
  EXPECT_GT(stretched, 50);
  EXPECT_LT(stretched, 400);
  for (int i = 0; i < 120; ++i) Frame();
  EXPECT_NEAR(content->anchoredPosition().x, 0, 0.5f);
}

TEST_F(ListTest, ContentGlidesWhileTheGameIsPaused) {
  Build(10);
  Frame();
  engine().SetTimeScale(0);  // a pause window over the list: the UI runs on real time
  Drag({960, 540}, {960 - 600, 540}, 6);
  const float released = content->anchoredPosition().x;
  EXPECT_LT(released, -500) << "the drag moved the content";
  const float speed = scroll->velocity.x;
  ASSERT_LT(speed, -1000);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_LT(content->anchoredPosition().x, released - 300) << "inertia carried it on";
  EXPECT_GT(scroll->velocity.x, speed * 0.6f) << "and slowed down";
}

TEST_F(ListTest, AFlickWhileTheGameIsPausedComesToRestAtTheEndOfTheList) {
  Build(10);
  Frame();
  engine().SetTimeScale(0);
  Drag({1400, 540}, {400, 540}, 3);  // flung hard toward the last card
  ASSERT_LT(scroll->velocity.x, -1000);
  for (int i = 0; i < 600; ++i) Frame();  // ten seconds of real time
  EXPECT_EQ(scroll->velocity.x, 0.0f) << "the glide has ended";
  const float end = 1000 - content->sizeDelta().x;  // the last card at the viewport's right edge
  ASSERT_LT(end, -1000);
  EXPECT_NEAR(content->anchoredPosition().x, end, 1.0f) << "back inside the list, not past its end";
  const float rest = content->anchoredPosition().x;
  Frame();
  EXPECT_EQ(content->anchoredPosition().x, rest) << "and still";
}

TEST_F(UiTest, TextWrapsAtWordsToItsWidth) {
  zen::Canvas* canvas = MakeCanvas("Canvas");
  auto* rt = MakeRect("Label", *canvas, {0, 0}, {130, 100});
  auto* text = rt->gameObject().AddComponent<zen::Text>();
  text->SetFontSize(30);
  text->SetText("Energy: 37/100 Credits");
  auto lines = text->Lines();
  EXPECT_EQ(lines, (std::vector<std::string>{"Energy:", "37/100", "Credits"}));
  EXPECT_GT(text->preferredWidth(), 130);
  EXPECT_NEAR(text->preferredHeight(), 3 * zen::Font::Default()->LineHeight(30), 1e-3f);
  text->SetWrap(false);
  EXPECT_EQ(text->Lines().size(), 1u);
  text->SetText("a\nb");
  EXPECT_EQ(text->Lines(), (std::vector<std::string>{"a", "b"}));
}

// The UI font is sought in each engine's own folders: missing from one engine's folders, it
// is still found by a later engine of the same process whose folders hold it.
TEST(UiFont, AFontMissingForOneEngineIsFoundByTheNextThatHasIt) {
  const std::filesystem::path bare = zen::testing::ScratchDataDir("font-bare");
  std::filesystem::create_directories(bare);
  auto withRoots = [](std::vector<std::filesystem::path> roots) {
    return zen::testing::TestEngineOptions{.configure = [roots](zen::EngineConfig& c) {
      c.assetRoots = roots;
      c.uiFont = "fonts/DejaVuSans.ttf";
    }};
  };
  {
    zen::testing::TestEngine without(withRoots({bare}));
    EXPECT_EQ(zen::Font::Default(), nullptr);
  }
  zen::testing::TestEngine with(withRoots({bare, ZENTHOS_GENERATED_ASSETS_DIR}));
  EXPECT_NE(zen::Font::Default(), nullptr);
  std::filesystem::remove_all(bare);
}

}  // namespace
