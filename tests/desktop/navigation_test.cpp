// The UI without a pointer: arrow keys move the focus through a scrolling list of
// buttons (kept in view), Return presses the focused one, a window on a higher layer takes
// the focus while it is open and gives it back when it closes, and Escape asks to go back.
#include "engine/ui/navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/platform/screen.h"
#include "engine/render/draw2d.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "ui/ui_fixture.h"

namespace {

using namespace zen;

class NavigationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    canvas = MakeCanvas("Menu");
    back = MakeButton("Back", *canvas, {0, 350}, {300, 100});
    // A level list: eight cards of 300 units in a 1200-unit view that scrolls sideways.
    auto* view = MakeRect("List", *canvas, {0, -100}, {1200, 300});
    view->gameObject().AddComponent<Image>();
    scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->vertical = false;
    auto* content = MakeRect("Content", *view, {0, 0}, {2400, 300}, {0, 0.5f}, {0, 0.5f});
    scroll->content = content;
    for (int i = 0; i < 8; ++i) {
      cards.push_back(MakeButton("Planet " + std::to_string(i + 1), *content, {i * 300.0f + 10, 0}, {280, 260},
                                 {0, 0.5f}, {0, 0.5f}));
      cards.back()->onClick.Subscribe([this, i] { started.push_back(i); });
    }
    Frame();
    nav = UINavigation::Current();
    ASSERT_NE(nav, nullptr);
  }
  Button* MakeButton(const std::string& name, Component& parent, Vec2 pos, Vec2 size, Vec2 anchor = {0.5f, 0.5f},
                     Vec2 pivot = {0.5f, 0.5f}) {
    auto* rt = MakeRect(name, parent, pos, size, anchor, pivot);
    rt->gameObject().AddComponent<Image>();
    return rt->gameObject().AddComponent<Button>();
  }
  void Press(const char* key) {
    RawInputEvent down{RawInputEvent::Type::KeyDown}, up{RawInputEvent::Type::KeyUp};
    down.key = up.key = key;
    InputState::Of(engine()).Push(down);
    Frame();
    InputState::Of(engine()).Push(up);
    Frame();
  }
  // Whether the card and the focus frame drawn round it are both inside the list's view.
  bool InView(Selectable* s) {
    Rect view = scroll->viewRect()->screenRect(), r = RequireRectTransform(*s).screenRect();
    const float frame = (nav->focusGap + nav->focusThickness) * Screen::dpiScale();
    return r.x - frame >= view.x - 0.5f && r.xMax() + frame <= view.xMax() + 0.5f;
  }
  std::string Focused() { return nav->focused() ? nav->focused()->gameObject().name() : "nothing"; }

  Canvas* canvas = nullptr;
  Button* back = nullptr;
  ScrollRect* scroll = nullptr;
  std::vector<Button*> cards;
  std::vector<int> started;
  UINavigation* nav = nullptr;
};

TEST_F(NavigationTest, ArrowsWalkTheListKeepingTheFocusInViewAndReturnStartsTheFocusedLevel) {
  EXPECT_FALSE(nav->focusVisible()) << "no focus until a key asks for it";
  Press("down");  // the first press shows the focus on the first control, top row first
  EXPECT_EQ(Focused(), "Back");
  EXPECT_TRUE(nav->focusVisible());
  Press("down");
  EXPECT_EQ(Focused(), "Planet 2") << "the card nearest below";
  Press("left");
  EXPECT_EQ(Focused(), "Planet 1");
  for (int i = 1; i < 6; ++i) {
    Press("right");
    EXPECT_EQ(Focused(), "Planet " + std::to_string(i + 1));
    EXPECT_TRUE(InView(cards[static_cast<size_t>(i)])) << "planet " << i + 1 << " scrolled into view";
  }
  EXPECT_FALSE(InView(cards[0])) << "the list scrolled";
  Press("left");
  EXPECT_EQ(Focused(), "Planet 5");
  Press("return");
  EXPECT_EQ(started, std::vector<int>{4});
  Press("up");
  EXPECT_EQ(Focused(), "Back");
  Press("keypad enter");
  EXPECT_EQ(started, std::vector<int>{4}) << "Back is not a planet";
}

TEST_F(NavigationTest, AKeyTappedWithinOneFrameStepsOnceAndAHeldOneRepeats) {
  Press("down");
  Press("down");
  Press("left");
  ASSERT_EQ(Focused(), "Planet 1");
  RawInputEvent down{RawInputEvent::Type::KeyDown}, up{RawInputEvent::Type::KeyUp};
  down.key = up.key = "right";
  InputState::Of(engine()).Push(down);
  InputState::Of(engine()).Push(up);  // a fast tap: both before the frame samples them
  Frame();
  EXPECT_EQ(Focused(), "Planet 2");
  InputState::Of(engine()).Push(down);
  for (int i = 0; i < 36; ++i) Frame();  // 0.6 s held: the first step, then repeats after 0.4 s
  InputState::Of(engine()).Push(up);
  Frame();
  EXPECT_EQ(Focused(), "Planet 5") << "one step at once and two repeats";
}

TEST_F(NavigationTest, AWindowOnTopTakesTheFocusAndSkipsWhatCannotBePressed) {
  Canvas* dialog = MakeCanvas("Pause", 10);
  Button* resume = MakeButton("Resume", *dialog, {0, 100}, {400, 100});
  Button* off = MakeButton("Off", *dialog, {0, 0}, {400, 100});
  off->interactable = false;
  Button* hidden = MakeButton("Hidden", *dialog, {0, -100}, {400, 100});
  hidden->navigable = false;
  Button* menu = MakeButton("Menu", *dialog, {0, -200}, {400, 100});
  Frame();
  Press("down");
  EXPECT_EQ(Focused(), "Resume");
  Press("down");
  EXPECT_EQ(Focused(), "Menu") << "the disabled and the unnavigable buttons are skipped";
  Press("down");
  EXPECT_EQ(Focused(), "Menu") << "nothing further down in the window: the menu below stays out of reach";
  int resumed = 0;
  resume->onClick.Subscribe([&] { ++resumed; });
  Press("up");
  Press("space");
  EXPECT_EQ(resumed, 1);
  dialog->gameObject().SetActive(false);
  Frame();
  Press("right");
  EXPECT_NE(nav->focused(), nullptr);
  EXPECT_NE(Focused(), "Resume") << "with the window closed the focus returns to the menu";
  (void)menu;
}

TEST_F(NavigationTest, ClosingAWindowGivesTheFocusBackToTheControlThatHadItBeneath) {
  Press("down");
  Press("down");
  Press("right");
  ASSERT_EQ(Focused(), "Planet 3");
  Canvas* help = MakeCanvas("How to play", 10);
  MakeButton("Got it", *help, {0, 0}, {400, 100});
  Frame();
  Press("down");
  ASSERT_EQ(Focused(), "Got it");
  help->gameObject().SetActive(false);
  Frame();
  EXPECT_TRUE(nav->focusVisible());
  EXPECT_EQ(Focused(), "Planet 3") << "where the player was before the window opened";
}

TEST_F(NavigationTest, AFocusedWindowThatIsDestroyedLeavesTheFocusShownOnWhatIsBeneath) {
  Canvas* ad = MakeCanvas("Ad", 10);
  MakeButton("Close", *ad, {0, 0}, {400, 100});
  Frame();
  Press("down");
  ASSERT_EQ(Focused(), "Close");
  Destroy(&ad->gameObject());
  Frame();
  Frame();
  EXPECT_TRUE(nav->focusVisible()) << "no extra key press to find the focus again";
  EXPECT_EQ(Focused(), "Back");
}

// A settings window: a button with another straight to its right, and a slider nearer but
// well up and off to the side. Right goes to the one straight ahead.
TEST_F(NavigationTest, AControlStraightAheadWinsOverANearerOneOffToTheSide) {
  Canvas* settings = MakeCanvas("Settings", 10);
  MakeButton("Credits", *settings, {-150, -200}, {200, 80});
  MakeButton("Remove ads", *settings, {100, -200}, {200, 80});
  MakeButton("Music", *settings, {-40, -85}, {200, 40});
  Frame();
  Press("down");
  Press("down");
  ASSERT_EQ(Focused(), "Credits");
  Press("right");
  EXPECT_EQ(Focused(), "Remove ads");
  Press("left");
  Press("up");
  EXPECT_EQ(Focused(), "Music") << "straight up is still the nearest";
}

// An ad over the menu: a shade over the whole screen and a Close button that cannot be
// pressed until its countdown ends. Keys must not reach the menu beneath meanwhile.
TEST_F(NavigationTest, UnderAModalShadeKeysReachNothingUntilItsOwnControlMayBePressed) {
  Press("down");
  Press("down");
  ASSERT_EQ(Focused(), "Planet 2");
  Canvas* ad = MakeCanvas("Ad", 30000);
  auto* shade = MakeRect("Shade", *ad, {0, 0}, {0, 0}, {0, 0}, {0.5f, 0.5f});
  shade->SetAnchorMax({1, 1});
  shade->gameObject().AddComponent<Image>();
  Button* close = MakeButton("Close", *ad, {0, -300}, {300, 100});
  close->interactable = false;
  int closed = 0;
  close->onClick.Subscribe([&] { ++closed; });
  Frame();
  const int frameEdges = [&] {
    int n = 0;
    for (const Quad2D& q : Draw2D::Current().quads()) n += q.color == nav->focusColor;
    return n;
  }();
  EXPECT_EQ(frameEdges, 0) << "no focus frame drawn over the shade";
  for (const char* key : {"right", "down", "return"}) Press(key);
  EXPECT_TRUE(started.empty()) << "Return pressed a card hidden under the shade";
  EXPECT_EQ(Focused(), "Planet 2") << "the focus beneath stays put";

  close->interactable = true;  // the countdown is over
  Frame();
  Press("return");
  EXPECT_EQ(Focused(), "Close") << "the first key shows the focus on the ad's own control";
  EXPECT_EQ(closed, 0);
  Press("return");
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(started.empty());

  // A higher layer's image over part of the screen is no shade: the menu keeps its keys.
  ad->gameObject().SetActive(false);
  Canvas* badge = MakeCanvas("Badge", 50);
  MakeRect("Sticker", *badge, {0, 0}, {1500, 900})->gameObject().AddComponent<Image>();
  Frame();
  nav->SetFocus(cards[1]);
  Press("return");
  EXPECT_EQ(started, std::vector<int>{1});
}

// At either end of its track a slider's handle stands half outside it: the focus frame goes
// round the handle too.
TEST_F(NavigationTest, TheFocusFrameOfASliderTakesInItsHandleAtTheEnds) {
  auto* track = MakeRect("Volume", *canvas, {0, -350}, {600, 40});
  auto* slider = track->gameObject().AddComponent<Slider>();
  auto* handle = MakeRect("Handle", *track, {0, 0}, {60, 80});
  slider->handleRect = Ref<RectTransform>(handle);
  for (float value : {0.0f, 1.0f}) {
    SCOPED_TRACE(value);
    slider->SetValue(value);
    nav->SetFocus(slider, true);
    Frame();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // the frame's outer bounds
    for (const Quad2D& q : Draw2D::Current().quads())
      if (q.color == nav->focusColor)
        for (const Vec2& c : q.corners)
          x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    const Rect h = handle->screenRect();
    EXPECT_LE(x0, h.x);
    EXPECT_GE(x1, h.xMax());
    EXPECT_LE(y0, h.y);
    EXPECT_GE(y1, h.yMax());
  }
}

TEST_F(NavigationTest, TheFocusFrameShowsUntilThePointerTakesOverAndEscapeAsksToGoBack) {
  auto frameQuads = [&] {
    int n = 0;
    for (const Quad2D& q : Draw2D::Current().quads()) n += q.color == nav->focusColor;
    return n;
  };
  EXPECT_EQ(frameQuads(), 0);
  Press("down");
  ASSERT_TRUE(nav->focusVisible());
  EXPECT_EQ(frameQuads(), 4) << "four edges around the focused control";
  Tap({100, 1000});
  EXPECT_FALSE(nav->focusVisible());
  EXPECT_EQ(frameQuads(), 0);
  int cancels = 0;
  nav->onCancel.Subscribe([&] { ++cancels; });
  Press("escape");
  EXPECT_EQ(cancels, 1);
}

}  // namespace
