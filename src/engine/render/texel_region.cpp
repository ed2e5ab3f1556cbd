// Inspecting the texels a quad samples.
#include "engine/render/texel_region.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
  auto unit = [](uint8_t v) { return static_cast<float>(v) / 255.0f; };
  if (uniform)
    region.texel = bpp == 4 ? Color(unit(first[0]), unit(first[1]), unit(first[2]), unit(first[3]))
                            : Color(1, 1, 1, unit(first[0]));
  return region;
}

}  // namespace zen
