// What the texels under a textured quad have in common. The 2D pass draws a quad whose
// texels are all alike as a plain colour (no sampling), and one whose texels are all
// opaque without blending; both give the same pixels as sampling and blending would.
#pragma once
#include "engine/core/math.h"
#include "engine/render/draw2d.h"
#include "engine/render/texture.h"

namespace zen {

// Parts of a quad are given as fractions of its UV rect: x along u from uv.x, y along v
// from uv.y (the image's top), each 0..1.
struct TexelRegion {
  bool uniform = false;  // every texel sampling may read is the same
  bool opaque = false;   // every texel sampling may read has full alpha
  // The common texel as the shaders see it (an A8 texel is white with its coverage as
  // alpha); meaningful when uniform.
  Color texel;
  // Where the quad can show anything: outside `shown` every texel read is transparent.
  bool visible = true;
  Rect shown{0, 0, 1, 1};
  // A part within `shown` whose reads see only one texel value, `coreTexel`; a sliced box's
  // edge strip is mostly such a part. Absent when too small to be worth drawing apart.
  bool hasCore = false;
  Rect core;
  Color coreTexel;
};

// The texels that drawing `uv` of the texture can read: those under the rect, grown by the
// neighbours linear filtering blends in and clamped to the edges (the sampler clamps).
struct TexelSpan {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive, x0 <= x1 and y0 <= y1
};
TexelSpan SampledTexels(const Texture2D& texture, const Rect& uv);

TexelRegion InspectTexels(const Texture2D& texture, const Rect& uv);

}  // namespace zen
