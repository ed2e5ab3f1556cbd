// Screen-space 2D drawing for the UI toolkit: coloured or textured quads in pixels,
// clipped by a scissor rectangle, drawn after every 3D camera in submission order.
//
// Coordinates are screen pixels with the origin at the bottom-left corner and y up, the
// same space as Camera::WorldToScreenPoint and Input::pointerPosition. Texture UV rects
// use the texture convention of texture.h (v = 0 at the image's top edge).
//
// Submit during a frame before the render subsystem draws: from a subsystem's LateFrame,
// from a Render hook ordered before kRenderOrder, or from behaviour callbacks. The list
// starts afresh with the first submission of each frame and stays readable until then
// (screenshots taken after a frame redraw it); without a GPU the quads are kept for
// inspection and never drawn.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace zen {

class Engine;

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(const Vec2& p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  // The overlap of two rects; width/height 0 when they do not meet.
  static Rect Intersect(const Rect& a, const Rect& b);
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Quad2D {
  // Corners in pixels: bottom-left, bottom-right, top-right, top-left of the drawn image.
  std::array<Vec2, 4> corners;
  Rect uv{0, 0, 1, 1};                // u, v of the image's top-left texel corner, then the extent
  Color color;                        // multiplies the texture; the whole colour when there is none
  std::array<Color, 4> cornerColors;  // per corner, as `corners`: multiply `color`, blending between them
  std::shared_ptr<Texture> texture;   // null: a plain colour quad
  bool clipped = false;
  Rect clip;  // scissor rect in pixels, when clipped
};

class Draw2D {
 public:
  // The 2D list of the current engine (works with or without a GPU).
  static Draw2D& Current();

  void DrawRect(const Rect& rect, const Color& color);
  void DrawTexture(const Rect& rect, std::shared_ptr<Texture> texture, const Rect& uv = {0, 0, 1, 1},
                   const Color& tint = Color());
  // A plain quad whose colour blends between its corners' (in the order of Quad2D::corners).
  void DrawGradient(const Rect& rect, const std::array<Color, 4>& cornerColors);
  // A general quad (rotated or skewed rectangles): corners as in Quad2D.
  void DrawQuad(const std::array<Vec2, 4>& corners, std::shared_ptr<Texture> texture, const Rect& uv,
                const Color& color);

  // Appends quads drawn earlier (into another list), inside the current clip rect.
  void DrawQuads(std::span<const Quad2D> quads);

  // Clip rects nest: each push intersects with the current one. Unbalanced pops are ignored.
  void PushClip(const Rect& rect);
  void PopClip();

  // The quads of this frame in submission order.
  const std::vector<Quad2D>& quads() const { return quads_; }
  // The frame the list belongs to; the renderer draws only the current frame's list.
  uint64_t frame() const { return frame_; }
  void Clear();

 private:
  void Submit(Quad2D quad);
  std::vector<Quad2D> quads_;
  std::vector<Rect> clips_;
  uint64_t frame_ = ~0ull;
};

}  // namespace zen
