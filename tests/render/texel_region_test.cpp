// Which texels a textured quad reads, and what they have in common: the 2D pass draws
// alike texels as a plain colour and opaque ones without blending, so a wrong answer
// shows as a wrong picture.
#include "engine/render/texel_region.h"

#include <gtest/gtest.h>

#include <vector>

namespace zen::testing {
namespace {

// 8x8 RGBA: a white opaque middle (2..5 each way) inside a half-transparent grey rim,
// with one red texel at (0, 0).
std::shared_ptr<Texture2D> FramedBox() {
  std::vector<uint8_t> px(8 * 8 * 4);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = &px[(y * 8 + x) * 4];
      const bool middle = x >= 2 && x <= 5 && y >= 2 && y <= 5;
      p[0] = p[1] = p[2] = middle ? 255 : 128;
      p[3] = middle ? 255 : 100;
    }
  px[1] = px[2] = 0;  // (0, 0) red
  return Texture2D::Create(8, 8, TextureFormat::RGBA8, px.data());
}

TEST(TexelRegion, SpanGrowsByTheNeighboursLinearFilteringReadsAndStaysInside) {
  auto box = FramedBox();
  struct Case {
    Rect uv;
    TexelSpan span;
  } cases[] = {
      {{0.25f, 0.25f, 0.5f, 0.5f}, {1, 1, 6, 6}},      // texels 2..5 and one neighbour each way
      {{0.375f, 0.375f, 0.25f, 0.25f}, {2, 2, 5, 5}},  // texel centres 3..4: 2..5 are read
      {{0, 0, 1, 1}, {0, 0, 7, 7}},
      {{-1, -1, 3, 3}, {0, 0, 7, 7}},                // clamped like the sampler
      {{0.75f, 0.75f, -0.5f, -0.5f}, {1, 1, 6, 6}},  // a mirrored rect reads the same texels
  };
  for (const Case& c : cases) {
    const TexelSpan s = SampledTexels(*box, c.uv);
    EXPECT_EQ(s.x0, c.span.x0) << c.uv.x << "," << c.uv.width;
    EXPECT_EQ(s.x1, c.span.x1) << c.uv.x << "," << c.uv.width;
    EXPECT_EQ(s.y0, c.span.y0) << c.uv.y << "," << c.uv.height;
    EXPECT_EQ(s.y1, c.span.y1) << c.uv.y << "," << c.uv.height;
  }
}

TEST(TexelRegion, AlikeOnlyWhenEveryReadTexelIsTheSame) {
  auto box = FramedBox();
  // The middle's inner texels read only middle texels: one plain opaque colour.
  TexelRegion middle = InspectTexels(*box, {0.375f, 0.375f, 0.25f, 0.25f});
  EXPECT_TRUE(middle.uniform);
  EXPECT_TRUE(middle.opaque);
  EXPECT_EQ(middle.texel, Color(1, 1, 1, 1));
  // Up to the middle's edge, filtering blends the rim in: neither alike nor opaque.
  TexelRegion edge = InspectTexels(*box, {0.25f, 0.25f, 0.5f, 0.5f});
  EXPECT_FALSE(edge.uniform);
  EXPECT_FALSE(edge.opaque);
  // The rim's top edge, away from the red corner: alike and see-through.
  TexelRegion rim = InspectTexels(*box, {0.5f, 0, 0.5f, 0.0625f});
  EXPECT_TRUE(rim.uniform);
  EXPECT_FALSE(rim.opaque);
  EXPECT_NEAR(rim.texel.a, 100.0f / 255.0f, 1e-6f);
  EXPECT_FALSE(InspectTexels(*box, {0, 0, 0.25f, 0.0625f}).uniform);  // reaches the red texel
}

TEST(TexelRegion, CoverageTexturesReadAsWhiteWithTheirCoverage) {
  std::vector<uint8_t> coverage(4 * 4, 255);
  coverage[0] = 0;
  auto glyph = Texture2D::Create(4, 4, TextureFormat::A8, coverage.data());
  TexelRegion inner = InspectTexels(*glyph, {0.5f, 0.5f, 0.5f, 0.5f});
  EXPECT_TRUE(inner.uniform);
  EXPECT_TRUE(inner.opaque);
  EXPECT_EQ(inner.texel, Color(1, 1, 1, 1));
  TexelRegion all = InspectTexels(*glyph, {0, 0, 1, 1});
  EXPECT_FALSE(all.uniform);
  EXPECT_FALSE(all.opaque);
}

}  // namespace
}  // namespace zen::testing
