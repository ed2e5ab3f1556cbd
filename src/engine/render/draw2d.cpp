// The per-frame list of 2D quads.
#include "engine/render/draw2d.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace zen {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
  // The overlap runs from the larger minimum to the smaller maximum. Spans 0..10 and 20..30 give
  // x0 = 20 and x1 = 10, so the width of -10 is clamped to 0.
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Draw2D& Draw2D::Current() { return Engine::Current().Service<Draw2D>(); }

void Draw2D::DrawRect(const Rect& r, const Color& color) { DrawTexture(r, nullptr, {0, 0, 1, 1}, color); }

void Draw2D::DrawTexture(const Rect& r, std::shared_ptr<Texture> texture, const Rect& uv, const Color& tint) {
  DrawQuad({Vec2(r.x, r.y), Vec2(r.xMax(), r.y), Vec2(r.xMax(), r.yMax()), Vec2(r.x, r.yMax())}, std::move(texture), uv,
           tint);
}

void Draw2D::DrawGradient(const Rect& r, const std::array<Color, 4>& cornerColors) {
  Quad2D q;
  q.corners = {Vec2(r.x, r.y), Vec2(r.xMax(), r.y), Vec2(r.xMax(), r.yMax()), Vec2(r.x, r.yMax())};
  q.cornerColors = cornerColors;
  Submit(std::move(q));
}

void Draw2D::DrawQuad(const std::array<Vec2, 4>& corners, std::shared_ptr<Texture> texture, const Rect& uv,
                      const Color& color) {
  Quad2D q;
  q.corners = corners;
  q.texture = std::move(texture);
  q.uv = uv;
  q.color = color;
  Submit(std::move(q));
}

// `quads` must not view this list's own storage, which clearing or growing would invalidate.
void Draw2D::DrawQuads(std::span<const Quad2D> quads) {
  if (auto* e = Engine::CurrentOrNull(); e && e->frameCount() != frame_) {
    Clear();
    frame_ = e->frameCount();
  }
  // Only quads from this index on are new; earlier ones already carry their clip.
  const size_t first = quads_.size();
  quads_.insert(quads_.end(), quads.begin(), quads.end());
  if (clips_.empty()) return;
  for (size_t i = first; i < quads_.size(); ++i) {
    Quad2D& q = quads_[i];
    // A quad clipped when first drawn keeps that limit, narrowed by the current clip.
    q.clip = q.clipped ? Rect::Intersect(clips_.back(), q.clip) : clips_.back();
    q.clipped = true;
  }
}

void Draw2D::PushClip(const Rect& rect) {
  // The frame check must precede the push, or the frame's first Submit would clear the new clip.
  if (auto* e = Engine::CurrentOrNull(); e && e->frameCount() != frame_) Clear(), frame_ = e->frameCount();
  // Entries are stored already intersected, so the top alone is the full clip and popping restores
  // the outer one.
  clips_.push_back(clips_.empty() ? rect : Rect::Intersect(clips_.back(), rect));
}

void Draw2D::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void Draw2D::Submit(Quad2D quad) {
  if (auto* e = Engine::CurrentOrNull(); e && e->frameCount() != frame_) {
    Clear();
    frame_ = e->frameCount();
  }
  if (!clips_.empty()) {
    quad.clipped = true;
    quad.clip = clips_.back();
  }
  quads_.push_back(std::move(quad));
}

// Clips go too, so an unpopped one cannot reach the next frame.
void Draw2D::Clear() {
  quads_.clear();
  clips_.clear();
}

}  // namespace zen
