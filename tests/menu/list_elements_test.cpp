// The level list's elements: what each level state shows, the preview each element sets
// up, the visibility test at its boundaries, and the star and scale-in animations.
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "menu/menu_fixture.h"
#include "ui/elements/planet_list_element.h"
#include "ui/elements/stars_output.h"
#include "ui/elements/tween_animation.h"

namespace zen::testing {
namespace {

using Vantrel::UI::Elements::PlanetListElement;
using Vantrel::UI::Elements::StarsOutput;
using Vantrel::UI::Windows::LevelListWindow;
using Stars = StarsOutput::StarsCount;

// Level 3 won with two stars: levels 0, 3 and 4 may be played.
constexpr const char* kWonLevel3 = R"({"lastLevel":3,"levelData":{"3":{"index":3,"stars":2,"isSucceeded":true}}})";

// Counts by sprite and ignores scale, so a star that is still at scale zero in its animation
// counts as well.
int EarnedStars(const StarsOutput& stars) {
  int earned = 0;
  for (auto& image : stars._stars) earned += image->sprite() == stars._enabled ? 1 : 0;
  return earned;
}

// With only level 3 won, level 4 opens as the one after it and level 0 is open from the start.
// Level 1 stays locked because level 0 has no result.
TEST_F(MenuTest, EachLevelStateHasItsFrameLockAndStars) {
  StartMenu(kWonLevel3);
  auto* list = OpenList();
  ASSERT_NE(list, nullptr);
  struct Case {
    int index;
    const char* state;
    // True for finished levels too, since a won level can be played again.
    bool available;
    // Compared only where available is true; in a locked row it is a filler.
    int earned;
  };
  const Case cases[] = {{0, "available", true, 0},
                        {1, "locked", false, 0},
                        {3, "finished", true, 2},
                        {4, "available", true, 0},
                        {9, "locked", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    PlanetListElement& e = *list->elements()[c.index];
    EXPECT_EQ(e.gameObject().name(), "Element " + std::to_string(c.index));
    // Names count from 1 while indices count from 0, so index 3 reads "Planet 4".
    EXPECT_EQ(e._header->text(), "Planet " + std::to_string(c.index + 1));
    EXPECT_EQ(e.Toggle()->interactable, c.available);
    EXPECT_EQ(e._lock->activeSelf(), !c.available);
    EXPECT_EQ(e._stars->gameObject().activeSelf(), c.available);
    // Finished is tested first because such a level is also available and would otherwise be
    // expected in the wrong colour.
    const Color want = std::string(c.state) == "finished" ? e._finished : c.available ? e._available : e._locked;
    EXPECT_EQ(e._selector->color().ToVec4(), want.ToVec4()) << c.state;
    if (c.available) {
      EXPECT_EQ(EarnedStars(*e._stars), c.earned);
    }
  }
  // The three frames differ in brightness, not only in hue.
  auto luma = [](const Color& k) { return 0.2126f * k.r + 0.7152f * k.g + 0.0722f * k.b; };
  // The frame colours are read from one element. The weights in luma are the Rec. 709 ones, in
  // which green counts most, so two hues of equal brightness would fail here.
  PlanetListElement& any = *list->elements()[0];
  EXPECT_GT(luma(any._finished) - luma(any._available), 0.05f);
  EXPECT_GT(luma(any._available) - luma(any._locked), 0.2f);
}

TEST_F(MenuTest, EachElementRendersItsPlanetUnderItsOwnCameraTenUnitsApart) {
  StartMenu();
  auto* list = OpenList();
  // An index other than 0 makes the spacing visible: 7 times 10 units puts the preview at x = 70.
  PlanetListElement& e = *list->elements()[7];
  SceneObject* root = e.renderingGroup();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "Planet View (7)");
  // The preview stands at the root of the scene, outside the element's own hierarchy, so scrolling
  // the list does not move it.
  EXPECT_EQ(root->transform().parent(), nullptr);
  EXPECT_EQ(root->transform().position(), Vec3(70, 0, 0));
  Camera* camera = nullptr;
  SceneObject* planet = nullptr;
  // The children are told apart by their Camera component, not by order. A further child without a
  // camera would replace the planet found before it.
  for (size_t i = 0; i < root->transform().childCount(); ++i) {
    SceneObject& child = root->transform().GetChild(i)->gameObject();
    if (auto* c = child.GetComponent<Camera>())
      camera = c;
    else
      planet = &child;
  }
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(planet, nullptr);
  // rfind with position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(camera->gameObject().name().rfind("Camera ", 0), 0u) << camera->gameObject().name();
  EXPECT_EQ(camera->transform().position(), Vec3(70, 0, -2));
  EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
  EXPECT_FLOAT_EQ(camera->nearClipPlane, 0.01f);
  // The planet is 2 units from the camera, inside the range of 0.01 to 3. At 45 degrees and a
  // square picture the view reaches about 3 * tan(22.5°) = 1.24 units to each side at the far
  // plane, so a neighbour 10 units away stays out although it would pass the same layer mask.
  EXPECT_FLOAT_EQ(camera->farClipPlane, 3.0f);
  EXPECT_EQ(camera->cullingMask, Layers::GetMask({"UI/Planet"}));
  EXPECT_EQ(planet->layer(), Layers::NameToLayer("UI/Planet"));
  EXPECT_EQ(planet->transform().position(), Vec3(70, 0, 0));
  EXPECT_EQ(planet->transform().localScale(), Vec3(0.01f));
  ASSERT_NE(e.renderTexture(), nullptr);
  // The camera draws into the same texture that the element shows; if either were replaced alone,
  // the picture would no longer follow the planet.
  EXPECT_EQ(camera->targetTexture, e.renderTexture());
  EXPECT_EQ(e._planetView->texture(), e.renderTexture());
  EXPECT_EQ(e.renderTexture()->width(), 512);
  EXPECT_EQ(e.renderTexture()->height(), 512);
  EXPECT_EQ(e.renderTexture()->depthBits(), 16);
  EXPECT_TRUE(e.renderTexture()->IsCreated());
  // Another element's texture and camera are its own.
  EXPECT_NE(list->elements()[6]->renderTexture(), e.renderTexture());
}

// The element's centre lies at c + x in the viewport, where c is the content's offset, and its
// edges half a width s to either side. With x = 300 and s = 600, c = -600 puts the right edge
// exactly on 0, which does not count as inside; c = -599 does.
TEST_F(MenuTest, OnlyElementsWithAnEdgeStrictlyInsideTheViewportRender) {
  StartMenu();
  auto* list = OpenList();
  auto& controller = *list->_renderingController;
  auto& content = *list->_scrollRect->content;
  const float w = list->_scrollRect->viewRect()->rect().width;
  RectTransform& rect = *list->elements()[4]->GetComponent<RectTransform>();
  const float x = rect.anchoredPosition().x, s = rect.sizeDelta().x;
  // Moves the content and calls the handler directly, so no frame is needed. The argument is the
  // same zero each time, so the differing results come from the content's position.
  auto rendered = [&](float c) {
    content.SetAnchoredPosition({c, content.anchoredPosition().y});
    controller.OnScroll({0, 0});
    return list->elements()[4]->renderingGroup()->activeSelf();
  };
  struct Case {
    const char* name;
    float c;
    bool rendered;
  };
  const Case cases[] = {
      {"right edge on the left boundary", -(x + 0.5f * s), false},
      {"right edge one pixel in", -(x + 0.5f * s) + 1, true},
      {"left edge on the right boundary", w - (x - 0.5f * s), false},
      {"left edge one pixel in", w - (x - 0.5f * s) - 1, true},
      {"wholly inside", w * 0.5f - x, true},
  };
  for (const auto& c : cases) EXPECT_EQ(rendered(c.c), c.rendered) << c.name;

  // Wider than the viewport with both edges outside it: not rendered.
  rect.SetSizeDelta({w + 400, rect.sizeDelta().y});
  // With w = 1920 the element is 2320 wide and centred, so its edges lie at -200 and 2120. The
  // test looks at edges, not overlap, so an element that covers the whole viewport is switched
  // off; keep elements narrower than the viewport.
  EXPECT_FALSE(rendered(w * 0.5f - x));
}

TEST_F(MenuTest, TheFirstPassRendersOnlyWhatTheViewportShows) {
  StartMenu();
  // Fetched without OpenList, because the first count has to be taken while the splash is still in
  // front.
  auto* list = Window<Vantrel::UI::Windows::LevelListWindow>();
  ASSERT_NE(list, nullptr);
  auto rendering = [&] {
    int n = 0;
    for (auto& e : list->elements()) n += e->renderingGroup()->activeSelf() ? 1 : 0;
    return n;
  };
  EXPECT_EQ(rendering(), 0);  // the splash hides the list: nobody sees a preview
  ASSERT_EQ(OpenList(), list);
  EXPECT_EQ(rendering(), 3);  // 1920 units show the first three of ten 600-unit elements
  EXPECT_TRUE(list->elements()[0]->renderingGroup()->activeSelf());
  EXPECT_FALSE(list->elements()[9]->renderingGroup()->activeSelf());
  // Scrolling to the end turns the last ones on and the first ones off.
  list->_scrollRect->SetHorizontalNormalizedPosition(1.0f);
  Frame();
  EXPECT_TRUE(list->elements()[9]->renderingGroup()->activeSelf());
  EXPECT_FALSE(list->elements()[0]->renderingGroup()->activeSelf());
}

TEST_F(MenuTest, StarsShowTheRatingAndGrowOneAfterAnother) {
  StartMenu();
  auto* list = OpenList();
  StarsOutput& stars = *list->elements()[0]->_stars;
  ASSERT_EQ(stars._stars.size(), 3u);
  // Stars fill from the left: a rating of two enables indices 0 and 1 and gives index 2 the
  // disabled sprite.
  stars.ShowStars(Stars::Two);
  EXPECT_EQ(stars._stars[0]->sprite(), stars._enabled);
  EXPECT_EQ(stars._stars[1]->sprite(), stars._enabled);
  EXPECT_EQ(stars._stars[2]->sprite(), stars._disabled);

  // The growing does not depend on the rating: with zero stars earned, all three still animate,
  // showing the disabled sprite.
  stars.ShowStarsAnimated(Stars::Zero);
  auto scale = [&](int i) { return stars._stars[static_cast<size_t>(i)]->transform().localScale().x; };
  EXPECT_EQ(EarnedStars(stars), 0);
  // Read before any frame has run: the call itself must collapse the stars, or they would flash at
  // full size first.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scale(i), 0.0f);
  Frame(15);  // 0.25 s: the first star is growing
  EXPECT_GT(scale(0), 0.0f);
  EXPECT_LT(scale(0), 1.0f);
  EXPECT_EQ(scale(1), 0.0f);
  Frame(30);  // 0.75 s: the first has grown, the second is growing
  EXPECT_FLOAT_EQ(scale(0), 1.0f);
  EXPECT_GT(scale(1), 0.0f);
  EXPECT_LT(scale(1), 1.0f);
  EXPECT_EQ(scale(2), 0.0f);
  // Brings the total to 95 frames, about 1.58 s, by which time the third star has grown as well.
  Frame(50);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(scale(i), 1.0f);
}

TEST_F(MenuTest, ATweenAnimationGrowsItsObjectFromNothing) {
  StartMenu();
  SceneObject* badge = SceneObject::Create("Badge");
  auto* anim = badge->AddComponent<Vantrel::UI::Elements::TweenAnimation>();
  // The frame counts below rest on this default: 0.5 s is 30 frames at 60 per second.
  EXPECT_FLOAT_EQ(anim->_duration, 0.5f);
  Frame();
  float early = badge->transform().localScale().x;
  // One frame is about 0.017 s of the 0.5 s, so the object must still be near zero, not at its
  // full size.
  EXPECT_LT(early, 0.2f);
  // 41 frames in all are about 0.68 s, past the end of the animation, and the scale has to rest at
  // exactly one.
  Frame(40);
  EXPECT_FLOAT_EQ(badge->transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace zen::testing
