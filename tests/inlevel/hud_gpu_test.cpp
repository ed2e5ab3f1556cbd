// A level in progress drawn on the GPU (SDL's offscreen EGL driver): the HUD's gauge, its
// text, the credits and the planet name appear where their rectangles lie on the screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/prefs.h"
#include "engine/core/scene.h"
#include "engine/platform/window.h"
#include "engine/render/render_system.h"
#include "engine/ui/rect_transform.h"
#include "save/level_manager.h"
#include "support/game_config.h"
#include "support/test_engine.h"
#include "ui/windows/gameplay_window.h"

namespace inlevel {
namespace {

struct Pixels {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  // Counts pixels in a screen rectangle (bottom-left origin) that `match` accepts.
  template <class F>
  int Count(const zen::Rect& r, F match) const {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.yMax())); ++y)
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.xMax())); ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
        n += match(p[0], p[1], p[2]);
      }
    return n;
  }
};

bool Near(int a, int b) { return std::abs(a - b) <= 24; }

TEST(HudGpu, ALevelInProgressShowsTheGaugeCreditsAndPlanetWhereTheLayoutPutsThem) {
  std::unique_ptr<zen::testing::TestEngine> harness;
  try {
    harness = std::make_unique<zen::testing::TestEngine>(
        zen::testing::TestEngineOptions{.content = zen::testing::Content::Game,
                                        .gpu = true,
                                        .startupHooks = true,
                                        .start = true,
                                        .seed = 1,
                                        .area = "hud-gpu"});
  } catch (const std::exception& e) {
    FAIL() << "no GPU engine through SDL's offscreen driver: " << e.what();
  }
  zen::Engine* engine = &harness->engine();
  zen::Prefs::SetString("HowToPlayWasShown", "");
  zen::SceneManager::LoadSceneAsync("_Gameplay");
  auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
  manager.StartNewLevel(0);
  auto level = manager.Current();
  for (int i = 0; i < 120; ++i) engine->Frame(1.0f / 60.0f);
  ASSERT_EQ(manager.Current(), level) << "the level is still being played";

  Vantrel::UI::Windows::GameplayWindow* hud = nullptr;
  for (auto& object : engine->objects())
    if (auto* w = object->GetComponent<Vantrel::UI::Windows::GameplayWindow>()) hud = w;
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->gameObject().activeInHierarchy());
  Pixels shot;
  ASSERT_TRUE(engine->Get<zen::RenderSystem>()->ReadScreen(shot.rgba, shot.width, shot.height));

  auto rectOf = [](zen::Component* c) { return c->GetComponent<zen::RectTransform>()->screenRect(); };
  // The gauge's fill, in its authored colour, covers the filled share of the bar.
  zen::Rect bar = rectOf(hud->_fuelGauge.get());
  const float filled = level->Fuel() / level->MaxFuelCount();
  ASSERT_GT(filled, 0.1f);
  zen::Rect full = bar, empty = bar;
  full.width = bar.width * filled - 4;
  empty.x = bar.x + bar.width * filled + 4;
  empty.width = bar.xMax() - empty.x;
  auto fill = [](int r, int g, int b) { return Near(r, 0x3F) && Near(g, 0xE0) && Near(b, 0xA0); };
  EXPECT_GT(shot.Count(full, fill), static_cast<int>(full.width * bar.height * 0.9f)) << "filled part";
  EXPECT_EQ(shot.Count(empty, fill), 0) << "unfilled part";
  EXPECT_EQ(shot.Count({0, bar.yMax() + 200, static_cast<float>(shot.width), 200}, fill), 0) << "nowhere else";

  // Light text where the labels lie: the gauge text, the credits, the planet name.
  auto light = [](int r, int g, int b) { return r > 200 && g > 200 && b > 140; };
  for (zen::Component* label :
       {static_cast<zen::Component*>(hud->_fuelText.get()), static_cast<zen::Component*>(hud->_scoreText.get()),
        static_cast<zen::Component*>(hud->_planetName.get())}) {
    SCOPED_TRACE(label->gameObject().name());
    zen::Rect r = rectOf(label);
    EXPECT_GT(shot.Count(r, light), 150) << "glyphs inside the label";
  }
  // The labels sit at the top corners and the gauge at the bottom of the screen.
  EXPECT_LT(rectOf(hud->_planetName.get()).x, shot.width * 0.1f);
  EXPECT_GT(rectOf(hud->_scoreText.get()).xMax(), shot.width * 0.8f);
  EXPECT_GT(rectOf(hud->_planetName.get()).yMax(), shot.height * 0.9f);
  EXPECT_LT(bar.y, shot.height * 0.15f);
  manager.FinishCurrentLevel(false);
}

}  // namespace
}  // namespace inlevel
