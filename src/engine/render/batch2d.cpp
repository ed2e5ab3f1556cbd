// Building the 2D pass's draws.
#include "engine/render/batch2d.h"

#include <algorithm>
#include <cmath>

namespace zen {
namespace {

// Batches kept open for later quads to join; more would cost overlap tests for little.
constexpr size_t kOpenBatches = 8;
// A batch with more pieces than this counts as overlapping everything after it.
constexpr size_t kOverlapTests = 128;
// Opaque parts that may hide earlier ones: the largest few are enough (boxes, panels).
constexpr size_t kOccluders = 32;
constexpr float kOccluderArea = 1024;  // pixels

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Rect Bounds(const std::array<Vec2, 4>& corners) {
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// Whether any of the quad lands on the screen inside its clip: the level list draws every
// element, most of them scrolled out of view.
bool Shows(const Quad2D& q, const Rect& screen) {
  const Rect b = Bounds(q.corners);
  const Rect area = q.clipped ? Rect::Intersect(screen, q.clip) : screen;
  return b.xMax() > area.x && b.x < area.xMax() && b.yMax() > area.y && b.y < area.yMax() && q.color.a > 0;
}

// Parts of a parallelogram are found by its UV fractions; other quads are drawn whole.
bool Parallelogram(const Quad2D& q) {
  const Vec2 d = q.corners[0] + q.corners[2] - q.corners[1] - q.corners[3];
  return std::fabs(d.x) < 1e-3f && std::fabs(d.y) < 1e-3f;
}

bool SameColours(const std::array<Color, 4>& c) { return c[0] == c[1] && c[0] == c[2] && c[0] == c[3]; }

bool AxisAligned(const std::array<Vec2, 4>& c) {
  return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() && inner.yMax() <= outer.yMax();
}

}  // namespace

void Batcher2D::Build(const std::vector<Quad2D>& quads, const Rect& screen, const Regions& regions) {
  vertices_.clear();
  batches_.clear();
  Close(open_.size());
  pieces_.clear();
  for (const Quad2D& q : quads) {
    if (!Shows(q, screen)) continue;
    const size_t first = pieces_.size();
    Split(q, regions);
    for (size_t i = first; i < pieces_.size(); ++i) pieces_[i].quad = &q;
  }
  DropHidden();
  for (size_t i = 0; i < pieces_.size(); ++i)
    if (!hidden_[i]) Place(pieces_[i]);
  Close(open_.size());
}

void Batcher2D::Split(const Quad2D& q, const Regions& regions) {
  const bool solid = q.color.a >= 1.0f && std::all_of(q.cornerColors.begin(), q.cornerColors.end(),
                                                      [](const Color& c) { return c.a >= 1.0f; });
  std::array<Color, 4> colors;
  for (int i = 0; i < 4; ++i) colors[i] = Times(q.color, q.cornerColors[i]);
  auto add = [&](const std::array<Vec2, 4>& corners, const Rect& uv, Texture* texture, const std::array<Color, 4>& c,
                 bool partOpaque) {
    Piece p;
    p.corners = corners;
    p.uv = uv;
    p.texture = texture;
    p.colors = c;
    p.opaque = partOpaque;
    pieces_.push_back(p);
  };
  if (!q.texture) {
    add(q.corners, q.uv, nullptr, colors, solid);
    return;
  }
  const TexelRegion region = regions(*q.texture, q.uv);
  if (!region.visible) return;
  auto* t2 = dynamic_cast<Texture2D*>(q.texture.get());
  if (!t2) {
    add(q.corners, q.uv, q.texture.get(), colors, false);
    return;
  }
  auto tinted = [&](const Color& texel) {
    std::array<Color, 4> c;
    for (int i = 0; i < 4; ++i) c[i] = Times(colors[i], texel);
    return c;
  };
  if (region.uniform) {
    add(q.corners, q.uv, nullptr, tinted(region.texel), solid && region.texel.a >= 1.0f);
    return;
  }
  const bool opaque = solid && region.opaque;
  if (!Parallelogram(q) || !SameColours(colors)) {
    add(q.corners, q.uv, t2, colors, opaque);
    return;
  }
  // A part by its UV fractions (x from uv.x, y from the image's top edge).
  const Vec2 origin = q.corners[3], across = q.corners[2] - q.corners[3], down = q.corners[0] - q.corners[3];
  auto part = [&](const Rect& f, Texture* texture, const std::array<Color, 4>& c, bool partOpaque) {
    if (f.width <= 0 || f.height <= 0) return;
    auto at = [&](float fx, float fy) { return origin + across * fx + down * fy; };
    const Rect uv{q.uv.x + f.x * q.uv.width, q.uv.y + f.y * q.uv.height, f.width * q.uv.width, f.height * q.uv.height};
    add({at(f.x, f.yMax()), at(f.xMax(), f.yMax()), at(f.xMax(), f.y), at(f.x, f.y)}, uv, texture, c, partOpaque);
  };
  const Rect& s = region.shown;
  if (!region.hasCore) {
    part(s, t2, colors, opaque);
    return;
  }
  const Rect& k = region.core;
  part({s.x, s.y, s.width, k.y - s.y}, t2, colors, opaque);                  // above the core
  part({s.x, k.yMax(), s.width, s.yMax() - k.yMax()}, t2, colors, opaque);   // below
  part({s.x, k.y, k.x - s.x, k.height}, t2, colors, opaque);                 // left
  part({k.xMax(), k.y, s.xMax() - k.xMax(), k.height}, t2, colors, opaque);  // right
  if (region.coreTexel.a > 0) part(k, nullptr, tinted(region.coreTexel), solid && region.coreTexel.a >= 1.0f);
}

// Walks back from the last part: a part that lies wholly inside an opaque axis-aligned
// part drawn after it can never show.
void Batcher2D::DropHidden() {
  hidden_.assign(pieces_.size(), 0);
  occluders_.clear();
  for (size_t i = pieces_.size(); i-- > 0;) {
    Piece& p = pieces_[i];
    Rect b = Bounds(p.corners);
    p.shown = p.quad->clipped ? Rect::Intersect(b, p.quad->clip) : b;
    if (std::any_of(occluders_.begin(), occluders_.end(), [&](const Rect& o) { return Inside(p.shown, o); })) {
      hidden_[i] = 1;
      continue;
    }
    if (p.opaque && occluders_.size() < kOccluders && AxisAligned(p.corners) &&
        p.shown.width * p.shown.height >= kOccluderArea)
      occluders_.push_back(p.shown);
  }
}

void Batcher2D::Place(const Piece& piece) {
  Piece p = piece;
  const Quad2D& q = *p.quad;
  p.untinted = p.texture && std::all_of(p.colors.begin(), p.colors.end(), [](const Color& c) { return c == Color(); });
  const Rect bounds = p.shown;
  // Join the latest batch of this look that nothing drawn after it overlaps.
  Open* target = nullptr;
  for (size_t i = open_.size(); i-- > 0;) {
    Open& o = open_[i];
    if (o.batch.texture == p.texture && o.batch.opaque == p.opaque && o.batch.untinted == p.untinted &&
        o.batch.clipped == q.clipped && (!q.clipped || o.batch.clip == q.clip)) {
      target = &o;
      break;
    }
    if (o.bounds.size() > kOverlapTests ||
        std::any_of(o.bounds.begin(), o.bounds.end(), [&](const Rect& b) { return Overlap(b, bounds); }))
      break;
  }
  if (!target) {
    if (open_.size() >= kOpenBatches) Close(1);
    if (spare_.empty()) spare_.emplace_back();
    open_.push_back(std::move(spare_.back()));
    spare_.pop_back();
    target = &open_.back();
    target->vertices.clear();
    target->bounds.clear();
    target->batch = {p.texture, p.opaque, p.untinted, q.clipped, q.clipped ? q.clip : Rect{}, 0, 0};
  }
  const bool flip = dynamic_cast<RenderTexture*>(p.texture) != nullptr;  // rows run bottom-up
  auto v = [&](float value) { return flip ? 1.0f - value : value; };
  const float u0 = p.uv.x, u1 = p.uv.x + p.uv.width, vTop = v(p.uv.y), vBottom = v(p.uv.y + p.uv.height);
  const Vertex2D bl{p.corners[0], {u0, vBottom}, p.colors[0].ToVec4()},
      br{p.corners[1], {u1, vBottom}, p.colors[1].ToVec4()}, tr{p.corners[2], {u1, vTop}, p.colors[2].ToVec4()},
      tl{p.corners[3], {u0, vTop}, p.colors[3].ToVec4()};
  target->vertices.insert(target->vertices.end(), {bl, br, tr, bl, tr, tl});
  target->bounds.push_back(bounds);
}

void Batcher2D::Close(size_t count) {
  count = std::min(count, open_.size());
  for (size_t i = 0; i < count; ++i) {
    Open& o = open_[i];
    o.batch.firstVertex = static_cast<int>(vertices_.size());
    o.batch.count = static_cast<int>(o.vertices.size());
    vertices_.insert(vertices_.end(), o.vertices.begin(), o.vertices.end());
    if (o.batch.count > 0) batches_.push_back(o.batch);
    spare_.push_back(std::move(o));
  }
  open_.erase(open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace zen
