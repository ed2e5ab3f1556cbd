// The level list drawn by the GPU (SDL's offscreen driver): the visible previews show their
// planets, and the cameras of elements outside the viewport never render.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/render_system.h"
#include "menu/menu_fixture.h"
#include "ui/elements/planet_list_element.h"

namespace zen::testing {
namespace {

struct Average {
  float r = 0, g = 0, b = 0;
};

// The mean colour of a square of `half` pixels each side of the point of `rect` at the
// fractions (fx, fy) of its width and height.
Average MeanAround(const std::vector<uint8_t>& pixels, int width, int height, const Rect& rect, float fx, float fy,
                   int half) {
  const int cx = static_cast<int>(rect.x + rect.width * fx), cy = static_cast<int>(rect.y + rect.height * fy);
  Average mean;
  int count = 0;
  for (int y = cy - half; y <= cy + half; ++y)
    for (int x = cx - half; x <= cx + half; ++x) {
      if (x < 0 || y < 0 || x >= width || y >= height) continue;
      const uint8_t* p = &pixels[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
      mean.r += p[0];
      mean.g += p[1];
      mean.b += p[2];
      ++count;
    }
  if (count) mean = {mean.r / count, mean.g / count, mean.b / count};
  return mean;
}

// Named as the other GPU tests, which the sanitizer runs leave the GL driver's leaks to.
using MenuSceneGpu = MenuTest;

TEST_F(MenuSceneGpu, TheVisiblePreviewsShowTheirPlanetsAndHiddenOnesNeverRender) {
  StartMenu("", true, 1280, 720);
  auto* list = OpenList();
  ASSERT_NE(list, nullptr);
  Frame(5);
  auto* renderer = engine().Get<RenderSystem>();
  ASSERT_NE(renderer, nullptr);
  const auto png = std::filesystem::path(::testing::TempDir()) / "menu_level_list.png";
  ASSERT_TRUE(renderer->Screenshot(png));
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  ASSERT_TRUE(renderer->ReadScreen(pixels, width, height));

  // The panel behind a preview is dark navy; a planet is brighter and of its own colours:
  // the first green-blue, the second rust red, the third icy blue.
  struct Look {
    const char* planet;
    bool (*matches)(const Average&);
  };
  const Look looks[3] = {
      {"green", [](const Average& m) { return m.g > m.r - 10 && m.g > 60; }},
      {"red", [](const Average& m) { return m.r > m.b + 25 && m.r > 50; }},
      {"icy blue", [](const Average& m) { return m.b > m.r + 12 && m.b > 60; }},
  };
  int visible = 0;
  for (size_t i = 0; i < list->elements().size(); ++i) {
    SCOPED_TRACE(i);
    auto& element = *list->elements()[i];
    const bool rendering = element.renderingGroup()->activeSelf();
    if (!rendering) {
      EXPECT_EQ(element.renderTexture()->renderedFrames(), 0u) << "a hidden preview rendered";
      continue;
    }
    ++visible;
    EXPECT_GT(element.renderTexture()->renderedFrames(), 0u);
    Rect onScreen = element._planetView->rectTransform().screenRect();
    // Left of the middle, where a locked level's lock icon does not cover the planet.
    Average mean = MeanAround(pixels, width, height, onScreen, 0.25f, 0.5f, static_cast<int>(onScreen.width * 0.06f));
    EXPECT_TRUE(looks[i % 3].matches(mean)) << "preview " << i << " should look " << looks[i % 3].planet << ": mean "
                                            << mean.r << "," << mean.g << "," << mean.b;
  }
  EXPECT_EQ(visible, 3);
}

}  // namespace
}  // namespace zen::testing
