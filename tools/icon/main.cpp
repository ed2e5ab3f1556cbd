// Draws the game's icon (a small planet on a night disc, an orbit and the ship on it) as
// PNG files at the sizes desktops ask for. Usage: zenthos_icon OUTDIR SIZE...
// Writes OUTDIR/zenthos-SIZE.png for each SIZE.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// "Over" compositing of `top` with coverage `cover` onto `dst` (straight alpha).
void Over(Rgba& dst, Rgba top, float cover) {
  float a = top.a * std::clamp(cover, 0.0f, 1.0f);
  float outA = a + dst.a * (1 - a);
  if (outA <= 0) return;
  dst.r = (top.r * a + dst.r * dst.a * (1 - a)) / outA;
  dst.g = (top.g * a + dst.g * dst.a * (1 - a)) / outA;
  dst.b = (top.b * a + dst.b * dst.a * (1 - a)) / outA;
  dst.a = outA;
}

// Coverage of a shape from its signed distance (negative inside), one pixel of smoothing.
float Cover(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f); }

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
  float t = std::clamp((wx * vx + wy * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
  return std::hypot(px - (ax + t * vx), py - (ay + t * vy));
}

// The ship: a dart pointing along the orbit, signed distance in icon units.
float ShipDistance(float x, float y) {
  const float cx = 0.70f, cy = 0.30f, angle = -0.65f;  // on the orbit, heading up and right
  float c = std::cos(angle), s = std::sin(angle);
  float lx = (x - cx) * c + (y - cy) * s, ly = -(x - cx) * s + (y - cy) * c;  // ship frame, +x forward
  float d = -1e9f;
  const float pts[3][2] = {{0.11f, 0}, {-0.07f, 0.065f}, {-0.07f, -0.065f}};
  for (int i = 0; i < 3; ++i) {  // a convex triangle: the largest edge-plane distance
    const float* a = pts[i];
    const float* b = pts[(i + 1) % 3];
    float ex = b[0] - a[0], ey = b[1] - a[1], len = std::hypot(ex, ey);
    float nx = ey / len, ny = -ex / len;
    d = std::max(d, (lx - a[0]) * nx + (ly - a[1]) * ny);
  }
  return d;
}

std::vector<unsigned char> Draw(int size) {
  std::vector<unsigned char> out(static_cast<size_t>(size) * size * 4);
  const float pixel = 1.0f / static_cast<float>(size);
  for (int py = 0; py < size; ++py)
    for (int px = 0; px < size; ++px) {
      // Icon units: 0..1, y down as in the picture.
      float x = (static_cast<float>(px) + 0.5f) * pixel, y = (static_cast<float>(py) + 0.5f) * pixel;
      Rgba c;
      float disc = std::hypot(x - 0.5f, y - 0.5f) - 0.47f;
      Over(c, {0.05f, 0.07f, 0.16f, 1}, Cover(disc, pixel));
      // A few stars on the disc.
      const float stars[5][2] = {{0.22f, 0.25f}, {0.35f, 0.14f}, {0.82f, 0.55f}, {0.18f, 0.62f}, {0.55f, 0.12f}};
      for (auto& st : stars)
        Over(c, {1, 1, 0.9f, 0.9f}, Cover(std::hypot(x - st[0], y - st[1]) - 0.012f, pixel) * Cover(disc, pixel));
      // The planet, lit from the upper left.
      float pr = 0.25f, pcx = 0.46f, pcy = 0.58f;
      float pd = std::hypot(x - pcx, y - pcy);
      if (pd < pr + pixel) {
        float nx = (x - pcx) / pr, ny = (y - pcy) / pr;
        float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        float light = std::clamp(0.25f + 0.85f * (-0.5f * nx - 0.6f * ny + 0.62f * nz), 0.15f, 1.0f);
        bool land = std::sin(nx * 7.0f + 1.3f) * std::cos(ny * 6.0f - 0.4f) > 0.25f;
        Rgba surface = land ? Rgba{0.35f * light, 0.78f * light, 0.42f * light, 1}
                            : Rgba{0.18f * light, 0.45f * light, 0.9f * light, 1};
        Over(c, surface, Cover(pd - pr, pixel));
      }
      // The orbit ring, passing behind the planet at the top left.
      float ex = (x - 0.46f) / 0.40f, ey = (y - 0.52f) / 0.17f;
      float ringD = std::fabs(std::hypot(ex, ey) - 1.0f) * 0.17f - 0.008f;
      bool behind = y < 0.52f && pd < pr;
      if (!behind) Over(c, {1.0f, 0.78f, 0.3f, 0.85f}, Cover(ringD, pixel) * Cover(disc, pixel));
      // The ship and its flame.
      Over(c, {1.0f, 0.45f, 0.1f, 1}, Cover(SegmentDistance(x, y, 0.66f, 0.34f, 0.60f, 0.39f) - 0.02f, pixel));
      Over(c, {0.95f, 0.96f, 1.0f, 1}, Cover(ShipDistance(x, y), pixel));
      size_t i = (static_cast<size_t>(py) * size + px) * 4;
      out[i + 0] = static_cast<unsigned char>(std::lround(c.r * 255));
      out[i + 1] = static_cast<unsigned char>(std::lround(c.g * 255));
      out[i + 2] = static_cast<unsigned char>(std::lround(c.b * 255));
      out[i + 3] = static_cast<unsigned char>(std::lround(c.a * 255));
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zenthos_icon OUTDIR SIZE...\n");
    return 2;
  }
  for (int i = 2; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "zenthos_icon: size %s: wants 16 to 1024\n", argv[i]);
      return 2;
    }
    std::string file = std::string(argv[1]) + "/zenthos-" + std::to_string(size) + ".png";
    std::vector<unsigned char> pixels = Draw(size);
    if (!stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4)) {
      std::fprintf(stderr, "zenthos_icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
