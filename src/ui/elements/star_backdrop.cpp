// StarBackdrop.
#include "ui/elements/star_backdrop.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using Vantrel::UI::Elements::StarBackdrop;

ZEN_REGISTER(StarBackdrop, "Vantrel.UI.Elements.StarBackdrop") {}

namespace Vantrel::UI::Elements {

namespace {

// The sky is laid out on a 16:9 frame that stretches over the rect; star sizes follow
// its height so stars stay round on any screen.
constexpr float kFrameWidth = 1024, kFrameHeight = 576;
constexpr int kCellsAcross = 10, kCellsDown = 6;
constexpr int kStars = 420;
constexpr uint32_t kStarSeed = 20261223u;
constexpr int kDotSize = 32;

// The sky's colour at (x, t) of the frame, both 0..1, t from the top: darker above, with a
// violet nebula on the left and a blue one low on the right.
zen::Color SkyAt(float x, float t) {
  const float n1 = std::exp(-(std::pow((x - 0.22f) / 0.25f, 2.0f) + std::pow((t - 0.35f) / 0.3f, 2.0f)));
  const float n2 = std::exp(-(std::pow((x - 0.8f) / 0.3f, 2.0f) + std::pow((t - 0.75f) / 0.25f, 2.0f)));
  return {0.02f + 0.03f * t + 0.16f * n1 + 0.02f * n2, 0.03f + 0.04f * t + 0.04f * n1 + 0.08f * n2,
          0.09f + 0.08f * t + 0.20f * n1 + 0.20f * n2, 1};
}

zen::Color Tinted(const zen::Color& c, const zen::Color& tint) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

// A round star, solid at its heart and fading smoothly to nothing at the rim.
std::shared_ptr<zen::Texture2D> MakeDot() {
  std::vector<uint8_t> px(static_cast<size_t>(kDotSize * kDotSize) * 4, 255);
  const float centre = kDotSize / 2.0f;
  for (int y = 0; y < kDotSize; ++y)
    for (int x = 0; x < kDotSize; ++x) {
      const float d = std::hypot(x + 0.5f - centre, y + 0.5f - centre) / centre;
      const float t = std::clamp((1.0f - d) / 0.75f, 0.0f, 1.0f);
      px[static_cast<size_t>(y * kDotSize + x) * 4 + 3] = static_cast<uint8_t>(std::lround(t * t * (3 - 2 * t) * 255));
    }
  return zen::Texture2D::Create(kDotSize, kDotSize, zen::TextureFormat::RGBA8, px.data());
}

}  // namespace

void StarBackdrop::Draw(zen::Draw2D& out, const zen::RectGeometry& g) {
  const zen::Color tint = drawColor();
  const zen::Rect r = g.ScreenRect();
  if (tint.a <= 0 || r.width <= 0 || r.height <= 0) return;
  DrawSky(out, r, tint);
  DrawStars(out, r, tint);
}

void StarBackdrop::DrawSky(zen::Draw2D& out, const zen::Rect& r, const zen::Color& tint) {
  // Neighbouring cells share their edge coordinates exactly, so no seam shows between them.
  auto x = [&](int i) { return r.x + r.width * static_cast<float>(i) / kCellsAcross; };
  auto y = [&](int j) { return r.yMax() - r.height * static_cast<float>(j) / kCellsDown; };  // j from the top
  auto sky = [&](int i, int j) {
    return Tinted(SkyAt(static_cast<float>(i) / kCellsAcross, static_cast<float>(j) / kCellsDown), tint);
  };
  for (int j = 0; j < kCellsDown; ++j)
    for (int i = 0; i < kCellsAcross; ++i) {
      const zen::Rect cell{x(i), y(j + 1), x(i + 1) - x(i), y(j) - y(j + 1)};
      out.DrawGradient(cell, {sky(i, j + 1), sky(i + 1, j + 1), sky(i + 1, j), sky(i, j)});
    }
}

void StarBackdrop::DrawStars(zen::Draw2D& out, const zen::Rect& r, const zen::Color& tint) {
  if (!_dot) _dot = MakeDot();
  const float unit = r.height / kFrameHeight;  // screen pixels per frame pixel of size
  std::mt19937 rng(kStarSeed);
  std::uniform_real_distribution<float> u(0, 1);
  for (int i = 0; i < kStars; ++i) {
    // Drawn in this order so the same seed gives the same sky on every platform's library.
    const float fx = u(rng) * kFrameWidth, fy = u(rng) * kFrameHeight;
    const float size = 0.4f + std::pow(u(rng), 6.0f) * 2.2f;
    const float bright = 0.35f + 0.65f * u(rng);
    const float hue = u(rng);
    // The smallest stars are faint specks of light: less than a pixel of the frame, spread
    // softly over the few screen pixels it stretches to.
    const float presence = std::min(1.0f, 0.35f + 0.4f * size);
    const zen::Color color{bright * (0.85f + 0.15f * hue), bright * 0.9f, bright * (1.0f - 0.2f * hue), presence};
    const float half = (size + 0.8f) * std::max(unit, 1.0f);
    const float cx = r.x + fx / kFrameWidth * r.width, cy = r.yMax() - fy / kFrameHeight * r.height;
    out.DrawTexture({cx - half, cy - half, 2 * half, 2 * half}, _dot, {0, 0, 1, 1}, Tinted(color, tint));
  }
}

}  // namespace Vantrel::UI::Elements
