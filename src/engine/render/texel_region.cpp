// Inspecting the texels a quad samples.
#include "engine/render/texel_region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zen {
namespace {

// The texel range one axis of a UV extent reads: a sample at u blends the texels whose
// centres lie within one texel of it. The slack keeps rounding of u on the safe side.
void Span(float a, float b, int size, int& first, int& last) {
  constexpr float kSlack = 1e-3f;
  const float lo = std::min(a, b) * static_cast<float>(size) - 0.5f - kSlack;
  const float hi = std::max(a, b) * static_cast<float>(size) - 0.5f + kSlack;
  first = std::clamp(static_cast<int>(std::floor(lo)), 0, size - 1);
  last = std::clamp(static_cast<int>(std::floor(hi)) + 1, 0, size - 1);
}

Color TexelColor(const uint8_t* p, int bpp) {
  auto unit = [](uint8_t v) { return static_cast<float>(v) / 255.0f; };
  return bpp == 4 ? Color(unit(p[0]), unit(p[1]), unit(p[2]), unit(p[3])) : Color(1, 1, 1, unit(p[0]));
}

// The fractions of the UV extent [a, a + extent] whose samples lie in [lo, hi] (in u),
// within 0..1; empty (lo > hi) when none do.
void Fractions(float a, float extent, float lo, float hi, float& f0, float& f1) {
  if (extent == 0) {
    f0 = a >= lo && a <= hi ? 0.0f : 1.0f;
    f1 = a >= lo && a <= hi ? 1.0f : 0.0f;
    return;
  }
  float p = (lo - a) / extent, q = (hi - a) / extent;
  if (p > q) std::swap(p, q);
  f0 = std::clamp(p, 0.0f, 1.0f);
  f1 = std::clamp(q, 0.0f, 1.0f);
}

// The u range whose linear (and nearest) samples read only texels first..last of `size`;
// reads beyond the texture's edge are clamped to its edge texels.
void ReadingOnly(int first, int last, int size, float& lo, float& hi) {
  const float inf = std::numeric_limits<float>::infinity();
  lo = first == 0 ? -inf : (static_cast<float>(first) + 0.5f) / static_cast<float>(size);
  hi = last == size - 1 ? inf : (static_cast<float>(last) + 0.5f) / static_cast<float>(size);
}

// The u range whose samples may read any of texels first..last.
void ReadingAny(int first, int last, int size, float& lo, float& hi) {
  const float inf = std::numeric_limits<float>::infinity();
  lo = first == 0 ? -inf : (static_cast<float>(first) - 0.5f) / static_cast<float>(size);
  hi = last == size - 1 ? inf : (static_cast<float>(last) + 1.5f) / static_cast<float>(size);
}

class Texels {
 public:
  explicit Texels(const Texture2D& t)
      : pixels_(t.pixels().data()), bpp_(t.bytesPerPixel()), stride_(static_cast<size_t>(t.width()) * bpp_) {}
  const uint8_t* At(int x, int y) const {
    return pixels_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * bpp_;
  }
  uint8_t Alpha(int x, int y) const { return At(x, y)[bpp_ - 1]; }
  bool Same(int x, int y, const uint8_t* value) const { return std::memcmp(At(x, y), value, bpp_) == 0; }
  // Whether every texel of the inclusive rect equals `value`.
  bool AllSame(int x0, int y0, int x1, int y1, const uint8_t* value) const {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (!Same(x, y, value)) return false;
    return true;
  }
  int bpp() const { return bpp_; }

 private:
  const uint8_t* pixels_;
  int bpp_;
  size_t stride_;
};

// The texels of `s` with any alpha: false when there are none.
bool VisibleTexels(const Texels& t, const TexelSpan& s, TexelSpan& out) {
  bool any = false;
  for (int y = s.y0; y <= s.y1; ++y)
    for (int x = s.x0; x <= s.x1; ++x) {
      if (t.Alpha(x, y) == 0) continue;
      if (!any) out = {x, y, x, y};
      any = true;
      out.x0 = std::min(out.x0, x), out.x1 = std::max(out.x1, x);
      out.y0 = std::min(out.y0, y), out.y1 = std::max(out.y1, y);
    }
  return any;
}

// Grows a rect of texels alike to the one at its seed, a row or column at a time, within
// `s`: a sliced box's flat middle or the solid inside of its edge strip.
TexelSpan AlikeAround(const Texels& t, const TexelSpan& s, int seedX, int seedY) {
  const uint8_t* value = t.At(seedX, seedY);
  TexelSpan k{seedX, seedY, seedX, seedY};
  for (bool grown = true; grown;) {
    grown = false;
    if (k.x0 > s.x0 && t.AllSame(k.x0 - 1, k.y0, k.x0 - 1, k.y1, value)) --k.x0, grown = true;
    if (k.x1 < s.x1 && t.AllSame(k.x1 + 1, k.y0, k.x1 + 1, k.y1, value)) ++k.x1, grown = true;
    if (k.y0 > s.y0 && t.AllSame(k.x0, k.y0 - 1, k.x1, k.y0 - 1, value)) --k.y0, grown = true;
    if (k.y1 < s.y1 && t.AllSame(k.x0, k.y1 + 1, k.x1, k.y1 + 1, value)) ++k.y1, grown = true;
  }
  return k;
}

}  // namespace

TexelSpan SampledTexels(const Texture2D& texture, const Rect& uv) {
  TexelSpan s;
  Span(uv.x, uv.x + uv.width, texture.width(), s.x0, s.x1);
  Span(uv.y, uv.y + uv.height, texture.height(), s.y0, s.y1);
  return s;
}

TexelRegion InspectTexels(const Texture2D& texture, const Rect& uv) {
  TexelRegion region;
  if (texture.width() <= 0 || texture.height() <= 0 || !std::isfinite(uv.x) || !std::isfinite(uv.y) ||
      !std::isfinite(uv.width) || !std::isfinite(uv.height))
    return region;
  const TexelSpan s = SampledTexels(texture, uv);
  const int bpp = texture.bytesPerPixel();
  const size_t stride = static_cast<size_t>(texture.width()) * bpp;
  const uint8_t* pixels = texture.pixels().data();
  const uint8_t* first = pixels + static_cast<size_t>(s.y0) * stride + static_cast<size_t>(s.x0) * bpp;
  bool uniform = true, opaque = true;
  for (int y = s.y0; y <= s.y1 && (uniform || opaque); ++y) {
    const uint8_t* p = pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(s.x0) * bpp;
    for (int x = s.x0; x <= s.x1 && (uniform || opaque); ++x, p += bpp) {
      if (uniform && std::memcmp(p, first, bpp) != 0) uniform = false;
      if (opaque && p[bpp - 1] != 255) opaque = false;
    }
  }
  region.uniform = uniform;
  region.opaque = opaque;
  if (uniform) {
    region.texel = TexelColor(first, bpp);
    region.visible = region.texel.a > 0;
    return region;
  }
  const Texels texels(texture);
  const int w = texture.width(), h = texture.height();
  TexelSpan seen;
  if (!VisibleTexels(texels, s, seen)) {
    region.visible = false;
    return region;
  }
  float lo = 0, hi = 0;
  ReadingAny(seen.x0, seen.x1, w, lo, hi);
  Fractions(uv.x, uv.width, lo, hi, region.shown.x, region.shown.width);
  ReadingAny(seen.y0, seen.y1, h, lo, hi);
  Fractions(uv.y, uv.height, lo, hi, region.shown.y, region.shown.height);
  region.shown.width -= region.shown.x;
  region.shown.height -= region.shown.y;

  const TexelSpan k = AlikeAround(texels, seen, (seen.x0 + seen.x1) / 2, (seen.y0 + seen.y1) / 2);
  Rect core;
  ReadingOnly(k.x0, k.x1, w, lo, hi);
  Fractions(uv.x, uv.width, lo, hi, core.x, core.width);
  ReadingOnly(k.y0, k.y1, h, lo, hi);
  Fractions(uv.y, uv.height, lo, hi, core.y, core.height);
  core = Rect::Intersect({core.x, core.y, core.width - core.x, core.height - core.y}, region.shown);
  // Drawing a core apart adds up to four bands around it: worth it only for a good share.
  constexpr float kCoreShare = 0.25f;
  if (core.width * core.height >= kCoreShare * region.shown.width * region.shown.height && core.width > 0 &&
      core.height > 0) {
    region.hasCore = true;
    region.core = core;
    region.coreTexel = TexelColor(texels.At(k.x0, k.y0), bpp);
  }
  return region;
}

}  // namespace zen
