// The test network's interstitial card from the game's content: over everything, holding
// every press, closable only after its countdown, and leaving the game's pause alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/test_network.h"
#include "engine/core/engine.h"
#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "engine/core/template.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "support/test_engine.h"

using namespace Vantrel::Ads;

namespace {

// Creates the interstitial straight from its template, with no ads service or network involved,
// and checks how it takes presses and when it can be closed. The constructor leaves a live card
// for each test. The shown reference turns false once that card is destroyed, while ad is a plain
// pointer that must not be used afterwards.
class InterstitialTest : public ::testing::Test {
 protected:
  InterstitialTest() : harness({.content = zen::testing::Content::Game, .area = "ads-card"}), engine(harness.engine()) {
    auto card = zen::Resources::Load<zen::Template>(LocalTestNetwork::INTERSTITIAL_PATH);
    EXPECT_NE(card, nullptr);
    shown = zen::Ref<zen::SceneObject>(zen::Instantiate(*card));
    ad = shown->GetComponent<TestAdInterstitial>();
  }

  void Seconds(float s) { harness.RunFor(s, 0.02f); }
  // Climbs the parent chain, so a hit on any descendant of the card counts; a null graphic, when
  // the ray met nothing, gives false.
  bool Inside(zen::Graphic* g) const {
    for (zen::Transform* t = g ? &g->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == shown.get()) return true;
    return false;
  }

  zen::testing::TestEngine harness;
  zen::Engine& engine;
  zen::Ref<zen::SceneObject> shown;
  TestAdInterstitial* ad = nullptr;
};

TEST_F(InterstitialTest, ItCoversTheScreenAboveOtherCanvasesAndHoldsEveryPress) {
  auto* other = zen::SceneObject::Create("Menu")->AddComponent<zen::Canvas>();
  other->sortingOrder = 100;
  other->gameObject().AddComponent<zen::Button>();
  engine.Frame(0.02f);
  auto* ui = zen::UISystem::Current();
  zen::UISystem::LayoutAll();
  const float w = static_cast<float>(zen::Screen::width()), h = static_cast<float>(zen::Screen::height());
  for (zen::Vec2 at : {zen::Vec2(1, 1), zen::Vec2(w / 2, h / 2), zen::Vec2(w - 2, h - 2)}) {
    EXPECT_TRUE(Inside(ui->Raycast(at))) << at.x << "," << at.y;
    EXPECT_TRUE(ui->ProcessPointer({at, true, true, false})) << "a press on the card belongs to the UI";
    // Releases the pointer at the same spot, so the next point starts with a new press.
    ui->ProcessPointer({at, false, false, true});
  }
}

TEST_F(InterstitialTest, TheCloseButtonWorksOnlyAfterTheCountdownOnRealTime) {
  auto& levels = Vantrel::Save::RuntimeLevelManager::Instance();
  ASSERT_NE(ad->closeButton.get(), nullptr);
  engine.SetTimeScale(0);  // the card counts on real time, so a paused game does not hold it
  Seconds(1.5f);
  EXPECT_FALSE(ad->closeButton->interactable);
  // After 1.5 s the text still says 4: the button opens between 4.8 and 5.1 s, so under 4 s remain
  // and the countdown rounds up.
  EXPECT_EQ(ad->countdownText->text(), "You can close the ad in 4 s");
  ad->closeButton->Press();
  // Brings the total to 4.8 s, just short of the limit, to show that the early press was ignored
  // and not held back for later.
  Seconds(3.3f);
  EXPECT_TRUE(shown);
  Seconds(0.3f);
  EXPECT_TRUE(ad->closeButton->interactable);
  ad->closeButton->Press();
  engine.Frame(0.02f);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(levels.IsPaused());
  EXPECT_EQ(engine.timeScale(), 0.0f);  // left as the game set it
}

}  // namespace
