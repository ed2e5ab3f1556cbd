// The interstitial as a player sees it in a window: the service asks the test network,
// which draws its card over the game's own canvas until it is closed.
#include <gtest/gtest.h>

#include "ads/ads_service.h"
#include "ads/test_network.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "render/render_fixture.h"

using namespace Vantrel::Ads;
using zen::testing::Near;

namespace {

// Puts a white game canvas on a 640 by 360 screen, has the ads service show the test network's
// card over it, and compares pixels while the card is up and after it has closed. Time passes only
// through the frames helper, so network start-up, showing and the countdown are each waited for in
// turn.
TEST(InterstitialGpuTest, TheShownAdCoversTheGameUntilClosed) {
  zen::testing::TestEngineOptions options = zen::testing::RenderOptions(true, 640, 360);
  options.content = zen::testing::Content::None;  // the game's content only
  auto harness = std::make_unique<zen::testing::TestEngine>(std::move(options));
  zen::Engine* engine = &harness->engine();
  // A white game canvas underneath.
  auto* game = zen::SceneObject::Create("Game UI")->AddComponent<zen::Canvas>();
  game->sortingOrder = 100;
  auto* back = zen::SceneObject::Create("Back");
  back->transform().SetParent(&game->transform(), false);
  auto* rt = back->AddComponent<zen::RectTransform>();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  back->AddComponent<zen::Image>()->SetColor({1, 1, 1, 1});

  // The last request time is kept for the process, so a clock set a year ahead puts this request
  // past the gap left by earlier tests.
  AdsService::SetClock([] { return std::chrono::system_clock::now() + std::chrono::hours(24 * 365); });
  AdsService::CreateAdsService();
  auto frames = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 30); ++i) engine->Frame(1.0f / 30.0f);
  };
  // A request made before the network is initialised would be dropped, so both delays pass first,
  // with 0.2 s to spare.
  frames(LocalTestNetwork::INITIALIZE_SECONDS + LocalTestNetwork::LOAD_SECONDS + 0.2);
  AdsService::Instance()->ShowVideo();
  frames(0.5f);
  AdsService::SetClock([] { return std::chrono::system_clock::now(); });

  zen::SceneObject* card = zen::SceneObject::Find("Ad interstitial");
  ASSERT_NE(card, nullptr);
  auto shot = zen::testing::ReadScreen(*engine);
  ASSERT_EQ(shot.width, 640);
  EXPECT_TRUE(Near(shot.At(5, 5), 20, 21, 27, 12)) << "the shade darkens the game";
  EXPECT_TRUE(Near(shot.At(478, 210), 0x1B, 0x22, 0x33, 10)) << "the card";

  frames(TestAdInterstitial::CLOSABLE_AFTER);
  auto* ad = card->GetComponent<TestAdInterstitial>();
  ASSERT_TRUE(ad->closable());
  ad->closeButton->Press();
  frames(0.2f);
  // The press destroys the card, so card and ad are stale here and the lookup goes by name.
  EXPECT_EQ(zen::SceneObject::Find("Ad interstitial"), nullptr);
  EXPECT_TRUE(Near(zen::testing::ReadScreen(*engine).At(5, 5), 255, 255, 255, 3)) << "the game is back";
  harness.reset();
}

}  // namespace
