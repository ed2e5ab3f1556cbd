// The 2D batcher against a reference sampler: however a textured quad is cut into parts
// (transparent margins left out, an alike middle drawn as a plain colour), every pixel must
// get the colour sampling the whole quad gives it; and batching must keep what is on top.
#include "engine/render/batch2d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zen::testing {
namespace {

// 16x16: a white ring (texels 2..13 each way, 3 thick) with a solid blue middle (5..10),
// transparent outside the ring.
std::shared_ptr<Texture2D> Ring() {
  std::vector<uint8_t> px(16 * 16 * 4, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &px[(y * 16 + x) * 4];
      const bool ring = x >= 2 && x <= 13 && y >= 2 && y <= 13;
      const bool middle = x >= 5 && x <= 10 && y >= 5 && y <= 10;
      if (middle)
        p[2] = p[3] = 255;
      else if (ring)
        p[0] = p[1] = p[2] = p[3] = 255;
    }
  return Texture2D::Create(16, 16, TextureFormat::RGBA8, px.data());
}

Vec4 Texel(const Texture2D& t, int x, int y) {
  x = std::clamp(x, 0, t.width() - 1), y = std::clamp(y, 0, t.height() - 1);
  const uint8_t* p = &t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4];
  return Vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

// Linear filtering with clamped edges, v = 0 at the image's top.
Vec4 Sample(const Texture2D& t, Vec2 uv) {
  const float s = uv.x * t.width() - 0.5f, r = uv.y * t.height() - 0.5f;
  const int x = static_cast<int>(std::floor(s)), y = static_cast<int>(std::floor(r));
  const float fx = s - x, fy = r - y;
  auto row = [&](int yy) { return Texel(t, x, yy) * (1 - fx) + Texel(t, x + 1, yy) * fx; };
  return row(y) * (1 - fy) + row(y + 1) * fy;
}

// The colour a batch's triangles give the pixel centre p, by barycentric interpolation.
bool Shade(const Batcher2D& b, const Texture2D& t, Vec2 p, Vec4& out, int& hits) {
  hits = 0;
  const auto& v = b.vertices();
  for (const Batch2D& batch : b.batches())
    for (int i = batch.firstVertex; i < batch.firstVertex + batch.count; i += 6) {
      const Vertex2D &bl = v[i], &tr = v[i + 2];
      if (p.x < bl.position.x || p.x >= tr.position.x || p.y < bl.position.y || p.y >= tr.position.y) continue;
      ++hits;
      const float fx = (p.x - bl.position.x) / (tr.position.x - bl.position.x);
      const float fy = (p.y - bl.position.y) / (tr.position.y - bl.position.y);
      const Vec2 uv(bl.uv.x + (tr.uv.x - bl.uv.x) * fx, bl.uv.y + (tr.uv.y - bl.uv.y) * fy);
      out = batch.texture ? bl.color * Sample(t, uv) : bl.color;
    }
  return hits > 0;
}

Batcher2D::Regions Inspect() {
  return [](Texture& t, const Rect& uv) { return InspectTexels(static_cast<Texture2D&>(t), uv); };
}

TEST(Batch2D, PartsOfATexturedQuadShadeEveryPixelAsTheWholeQuad) {
  auto ring = Ring();
  const Color tint(1, 0.5f, 1, 1);
  const Rect uvs[] = {
      {0, 0, 1, 1},                // the whole ring: transparent margins left out
      {0, 0.25f, 0.3f, 0.5f},      // a sliced box's left edge strip
      {1, 0, -1, 1},               // mirrored
      {0.3f, 0.3f, 0.4f, 0.4f},    // the blue middle with a little ring around: bands and a core
      {0.05f, 0.05f, 0.1f, 0.9f},  // transparent margin and ring only
  };
  for (const Rect& uv : uvs) {
    SCOPED_TRACE(::testing::Message() << uv.x << "," << uv.y << "," << uv.width << "," << uv.height);
    Quad2D q;
    const Rect r{10, 20, 97, 61};
    q.corners = {Vec2(r.x, r.y), Vec2(r.xMax(), r.y), Vec2(r.xMax(), r.yMax()), Vec2(r.x, r.yMax())};
    q.uv = uv;
    q.texture = ring;
    q.color = tint;
    Batcher2D batcher;
    batcher.Build({q}, {0, 0, 200, 200}, Inspect());
    int flat = 0;
    for (const Batch2D& b : batcher.batches()) flat += b.texture ? 0 : 1;
    if (uv == uvs[3]) {
      EXPECT_EQ(flat, 1) << "the blue middle is drawn as a plain colour";
    }
    for (float y = r.y + 0.5f; y < r.yMax(); y += 1)
      for (float x = r.x + 0.5f; x < r.xMax(); x += 1) {
        const Vec2 f((x - r.x) / r.width, (r.yMax() - y) / r.height);
        const Vec4 want = tint.ToVec4() * Sample(*ring, Vec2(uv.x + uv.width * f.x, uv.y + uv.height * f.y));
        Vec4 got(0);
        int hits = 0;
        const bool drawn = Shade(batcher, *ring, Vec2(x, y), got, hits);
        ASSERT_LE(hits, 1) << "parts overlap at " << x << "," << y;
        if (want.w == 0) continue;  // leaving it out draws the same
        ASSERT_TRUE(drawn) << "left out at " << x << "," << y;
        for (int c = 0; c < 4; ++c) ASSERT_NEAR(got[c], want[c], 2e-3f) << "channel " << c << " at " << x << "," << y;
      }
  }
}

TEST(Batch2D, QuadsJoinAnEarlierBatchOnlyWhenNothingBetweenOverlapsThem) {
  auto ring = Ring();
  auto quad = [&](Rect r, bool textured) {
    Quad2D q;
    q.corners = {Vec2(r.x, r.y), Vec2(r.xMax(), r.y), Vec2(r.xMax(), r.yMax()), Vec2(r.x, r.yMax())};
    q.texture = textured ? ring : nullptr;
    q.uv = {0.125f, 0.125f, 0.25f, 0.75f};  // ring and margin: textured, not cut
    q.color = Color(1, 0, 0, 0.5f);
    return q;
  };
  struct Case {
    const char* what;
    std::vector<Quad2D> quads;
    size_t batches;
  } cases[] = {
      {"apart: the textured ones share a batch",
       {quad({0, 0, 10, 10}, true), quad({20, 0, 10, 10}, false), quad({40, 0, 10, 10}, true)},
       2},
      {"the last lies over the plain one",
       {quad({0, 0, 10, 10}, true), quad({20, 0, 10, 10}, false), quad({25, 5, 10, 10}, true)},
       3},
      {"touching edges do not overlap",
       {quad({0, 0, 10, 10}, true), quad({20, 0, 10, 10}, false), quad({30, 0, 10, 10}, true)},
       2},
  };
  for (const Case& c : cases) {
    Batcher2D batcher;
    batcher.Build(c.quads, {0, 0, 100, 100}, Inspect());
    EXPECT_EQ(batcher.batches().size(), c.batches) << c.what;
    // Whatever the batches, the plain quad must be drawn after the first textured one and,
    // where they overlap, before the last.
    int plainAt = -1, lastTexturedAt = -1;
    for (size_t i = 0; i < batcher.batches().size(); ++i)
      for (int v = 0; v < batcher.batches()[i].count; v += 6) {
        const float x = batcher.vertices()[batcher.batches()[i].firstVertex + v].position.x;
        if (x == 20) plainAt = static_cast<int>(i);
        if (x == 25) lastTexturedAt = static_cast<int>(i);
      }
    if (lastTexturedAt >= 0) {
      EXPECT_LT(plainAt, lastTexturedAt) << c.what;
    }
  }
}

TEST(Batch2D, OnlyWhatAnOpaqueQuadDrawnLaterHidesWhollyIsLeftOut) {
  auto quad = [](Rect r, float alpha, const Rect* clip = nullptr) {
    Quad2D q;
    q.corners = {Vec2(r.x, r.y), Vec2(r.xMax(), r.y), Vec2(r.xMax(), r.yMax()), Vec2(r.x, r.yMax())};
    q.color = Color(0, 1, 0, alpha);
    if (clip) q.clipped = true, q.clip = *clip;
    return q;
  };
  const Rect halfClip{0, 0, 50, 100};
  struct Case {
    const char* what;
    std::vector<Quad2D> quads;
    int drawn;
  } cases[] = {
      {"under an opaque panel", {quad({10, 10, 20, 20}, 1), quad({0, 0, 60, 60}, 1)}, 1},
      {"peeking out", {quad({10, 10, 60, 20}, 1), quad({0, 0, 60, 60}, 1)}, 2},
      {"under a see-through panel", {quad({10, 10, 20, 20}, 1), quad({0, 0, 60, 60}, 0.5f)}, 2},
      {"over the panel", {quad({0, 0, 60, 60}, 1), quad({10, 10, 20, 20}, 0.5f)}, 2},
      {"under a panel clipped to less", {quad({40, 10, 20, 20}, 1), quad({0, 0, 100, 60}, 1, &halfClip)}, 2},
      {"clipped to where the panel is", {quad({40, 10, 20, 20}, 1, &halfClip), quad({0, 0, 100, 60}, 1, &halfClip)}, 1},
  };
  for (const Case& c : cases) {
    Batcher2D batcher;
    batcher.Build(c.quads, {0, 0, 200, 200}, Inspect());
    EXPECT_EQ(static_cast<int>(batcher.vertices().size()) / 6, c.drawn) << c.what;
  }
}

}  // namespace
}  // namespace zen::testing
