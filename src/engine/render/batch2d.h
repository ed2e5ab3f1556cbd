// Turning the frame's 2D quads into vertices and draw calls, without the GPU. Each quad is
// drawn by what its texels hold: parts that only read transparent texels are left out,
// parts that read one texel value become plain colour quads, and a quad that covers what
// lies under it is drawn without blending; what a later opaque part hides entirely is not
// drawn at all. Quads of one look join a batch while no quad of a later batch overlaps
// them, so reordering never changes what shows on top.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw2d.h"
#include "engine/render/texel_region.h"

namespace zen {

struct Vertex2D {
  Vec2 position, uv;
  Vec4 color;
};

// A run of vertices drawn with one call: one texture (null: plain colour), blending or
// not, one clip.
struct Batch2D {
  Texture* texture = nullptr;
  bool opaque = false;
  bool untinted = false;  // every vertex is white: the texels need no multiplying
  bool clipped = false;
  Rect clip;
  int firstVertex = 0;
  int count = 0;
};

class Batcher2D {
 public:
  // What the texels under a UV rect of a texture hold (the backend keeps these per texture).
  // A render texture's texels are not known: only whether it shows anything yet.
  using Regions = std::function<TexelRegion(Texture&, const Rect&)>;

  // Replaces the vertices and batches with those of `quads` on a screen of `screen`.
  void Build(const std::vector<Quad2D>& quads, const Rect& screen, const Regions& regions);
  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<Batch2D>& batches() const { return batches_; }

 private:
  struct Piece {
    std::array<Vec2, 4> corners;  // as Quad2D's
    Rect uv;
    Texture* texture = nullptr;
    std::array<Color, 4> colors;  // per corner
    bool opaque = false;
    bool untinted = false;
    const Quad2D* quad = nullptr;  // its clip
    Rect shown;                    // its bounds within the clip
  };
  struct Open {
    Batch2D batch;
    std::vector<Vertex2D> vertices;
    std::vector<Rect> bounds;  // of the pieces, for the overlap test
  };
  void Split(const Quad2D& q, const Regions& regions);
  void DropHidden();
  void Place(const Piece& p);
  void Close(size_t count);

  std::vector<Piece> pieces_;
  std::vector<Rect> occluders_;
  std::vector<char> hidden_;
  std::vector<Open> open_;   // in drawing order
  std::vector<Open> spare_;  // closed, kept for their storage
  std::vector<Vertex2D> vertices_;
  std::vector<Batch2D> batches_;
};

}  // namespace zen
