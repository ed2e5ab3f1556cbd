// zenthos_sprites OUT_DIR FONT.ttf: paints the menu's images as PNG files into OUT_DIR (run by the
// build; the repository keeps no drawn images). Shapes are white or in their own colours
// and anti-aliased by supersampling; UI images tint the white ones.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace {

// Paints the sprites on float canvases in memory and saves each as an 8-bit PNG. A shape is a
// predicate that says whether a point lies inside it; Fill samples the predicate and blends its
// colour in, so later shapes cover earlier ones. The logo takes another route: glyph coverage from
// the font is gathered in one plane, grown into a rim and blended pixel by pixel. Colours keep
// straight alpha in 0..1 until Write rounds them.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

// Pixels are stored row by row from the top and start fully transparent. at() checks no bounds, so
// callers must stay within w and h.
struct Canvas {
  int w, h;
  std::vector<Rgba> px;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height)) {}
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }

  // Paints `color` over the pixels by the coverage of `inside` (x, y in pixels, y down).
  void Fill(const std::function<bool(float, float)>& inside, Rgba color) {
    // Each pixel is tested at 4 x 4 points, at offsets 0.125, 0.375, 0.625 and 0.875, so coverage
    // moves in steps of 1/16 and 8 hits give 0.5.
    constexpr int kSamples = 4;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int hits = 0;
        for (int sy = 0; sy < kSamples; ++sy)
          for (int sx = 0; sx < kSamples; ++sx)
            if (inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples)) ++hits;
        if (hits) Blend(at(x, y), color, static_cast<float>(hits) / (kSamples * kSamples));
      }
  }
  // Dividing by the resulting alpha keeps edge colours pure: opaque white at coverage 0.5 over an
  // empty pixel gives alpha 0.5 and red 0.5 / 0.5 = 1, not grey.
  static void Blend(Rgba& d, Rgba s, float coverage) {
    float a = s.a * coverage;
    float out = a + d.a * (1 - a);
    // Both layers are fully transparent here, and going on would divide by zero.
    if (out <= 0) return;
    d.r = (s.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (s.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (s.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
  }
  bool Write(const std::filesystem::path& file) const {
    std::vector<uint8_t> bytes(px.size() * 4);
    // The clamp comes before the cast, since a value outside 0..1 would not fit in a byte. 0.5
    // becomes 128.
    auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (size_t i = 0; i < px.size(); ++i) {
      bytes[i * 4 + 0] = to8(px[i].r);
      bytes[i * 4 + 1] = to8(px[i].g);
      bytes[i * 4 + 2] = to8(px[i].b);
      bytes[i * 4 + 3] = to8(px[i].a);
    }
    // Unfiltered rows: these images are mostly flat or black, so the file stays as small and
    // the game skips the per-row unfiltering when it decodes them at start-up.
    stbi_write_force_png_filter = 0;
    return stbi_write_png(file.string().c_str(), w, h, 4, bytes.data(), w * 4) != 0;
  }
};

// A five-pointed star centred at (cx, cy), point up.
std::function<bool(float, float)> Star(float cx, float cy, float outer, float inner) {
  std::vector<std::pair<float, float>> poly;
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 == 0 ? outer : inner;
    // Vertices lie 36 degrees apart, starting at -90 degrees, which is up because y grows
    // downward. Even ones are tips and odd ones are notches.
    float angle = -static_cast<float>(M_PI) / 2 + static_cast<float>(i) * static_cast<float>(M_PI) / 5;
    poly.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  // The polygon is captured by value because the predicate outlives this call.
  return [poly](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      auto [xi, yi] = poly[i];
      auto [xj, yj] = poly[j];
      // Even-odd test: each edge crossed to the right of the point flips the result. The first
      // condition also skips horizontal edges, which keeps the division from seeing zero.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
}

std::function<bool(float, float)> RoundedRect(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
    // dx and dy measure how far the point lies beyond the corner centres, and are zero between
    // them. For the lock body (18, 60, 110, 122, radius 12), the point (20, 62) gives 10 and 10;
    // 200 exceeds 144, so it is cut off.
    float dx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
    float dy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= radius * radius;
  };
}

Canvas StarImage(bool earned) {
  Canvas c(128, 128);
  Rgba rim = earned ? Rgba{0.55f, 0.32f, 0.02f, 1} : Rgba{0.10f, 0.12f, 0.18f, 0.9f};
  Rgba body = earned ? Rgba{1.0f, 0.80f, 0.18f, 1} : Rgba{0.30f, 0.34f, 0.44f, 0.85f};
  Rgba shine = earned ? Rgba{1.0f, 0.95f, 0.65f, 1} : Rgba{0.42f, 0.46f, 0.56f, 0.85f};
  // The centre is at 68 because a star with its point up reaches 62 above it but only about 50
  // below. The larger star goes first, so just its border stays visible as the rim.
  c.Fill(Star(64, 68, 62, 26), rim);
  c.Fill(Star(64, 68, 52, 21), body);
  c.Fill(Star(64, 60, 30, 12), shine);
  return c;
}

Canvas LockImage() {
  Canvas c(128, 128);
  Rgba metal{0.80f, 0.82f, 0.88f, 1};
  Rgba dark{0.16f, 0.18f, 0.24f, 1};
  c.Fill(
      [](float x, float y) {
        float d = std::hypot(x - 64, y - 52);
        return y <= 60 && d <= 36 && d >= 24;
      },
      metal);
  // The legs continue the ends of the ring, 24 to 36 from x = 64, and overlap both ring and body
  // so that no seam shows.
  c.Fill([](float x, float y) { return y > 58 && y < 66 && ((x >= 28 && x <= 40) || (x >= 88 && x <= 100)); }, metal);
  c.Fill(RoundedRect(18, 60, 110, 122, 12), metal);
  // The keyhole is dark paint over the finished body, not a transparent hole, so it has to come
  // last.
  c.Fill([](float x,
            float y) { return std::hypot(x - 64, y - 84) <= 10 || (std::fabs(x - 64) <= 4 && y >= 84 && y <= 106); },
         dark);
  return c;
}

Canvas BoxImage(bool frameOnly) {
  Canvas c(128, 128);
  auto outer = RoundedRect(1, 1, 127, 127, 28);
  if (!frameOnly) {
    c.Fill(outer, {1, 1, 1, 1});
    return c;
  }
  auto inner = RoundedRect(12, 12, 116, 116, 18);
  // Capturing by reference works because Fill has finished with the predicate before outer and
  // inner go away. The frame is 11 pixels thick.
  c.Fill([&](float x, float y) { return outer(x, y) && !inner(x, y); }, {1, 1, 1, 1});
  return c;
}

// A soft round light, white at the centre fading to nothing at the rim.
Canvas GlowImage() {
  Canvas c(128, 128);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float d = std::hypot(x + 0.5f - 64, y + 0.5f - 64) / 64.0f;
      float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      // Squaring softens the falloff: halfway to the rim alpha is 0.25. Corners lie beyond
      // distance 1 and get alpha 0, but stay white.
      c.at(x, y) = {1, 1, 1, a * a};
    }
  return c;
}

// The game's name as a logo: bold letters filled with a gold gradient, a dark rim and a
// drop shadow, so the title needs no glyph atlas of its size at run time.
bool LogoImage(const std::filesystem::path& fontFile, Canvas& out) {
  std::FILE* f = std::fopen(fontFile.string().c_str(), "rb");
  if (!f) return false;
  std::vector<unsigned char> font;
  unsigned char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) font.insert(font.end(), chunk, chunk + n);
  std::fclose(f);
  // The font info keeps pointing into the font bytes, so that vector must live until the last
  // glyph is drawn.
  stbtt_fontinfo info;
  if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) return false;

  const char* word = "ZENTHOS";
  const float pixels = 200;
  const int pad = 24;
  float scale = stbtt_ScaleForPixelHeight(&info, pixels);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float width = 0;
  // Measures the word with the same advances and kerning as the drawing loop below; the two must
  // agree or letters run into the padding. The last letter has no kerning partner.
  for (const char* c = word; *c; ++c) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, *c, &advance, &bearing);
    width += advance * scale;
    if (c[1]) width += stbtt_GetCodepointKernAdvance(&info, c[0], c[1]) * scale;
  }
  const int w = static_cast<int>(width) + 2 * pad, h = static_cast<int>((ascent - descent) * scale) + 2 * pad;
  std::vector<float> cover(static_cast<size_t>(w * h), 0.0f);
  float x = pad;
  const int baseline = pad + static_cast<int>(ascent * scale);
  for (const char* c = word; *c; ++c) {
    int gw = 0, gh = 0, xoff = 0, yoff = 0;
    // The whole part of x picks the column and the fraction goes to the rasteriser, so x = 57.4
    // draws from column 57 shifted by 0.4 and spacing is not rounded.
    unsigned char* glyph =
        stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, x - std::floor(x), 0, *c, &gw, &gh, &xoff, &yoff);
    for (int gy = 0; gy < gh; ++gy)
      for (int gx = 0; gx < gw; ++gx) {
        int px = static_cast<int>(std::floor(x)) + xoff + gx, py = baseline + yoff + gy;
        // Taking the maximum stops the empty corner of one glyph's box from erasing its neighbour.
        if (px >= 0 && py >= 0 && px < w && py < h)
          cover[static_cast<size_t>(py * w + px)] =
              std::max(cover[static_cast<size_t>(py * w + px)], glyph[gy * gw + gx] / 255.0f);
      }
    stbtt_FreeBitmap(glyph, nullptr);
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, *c, &advance, &bearing);
    x += advance * scale;
    if (c[1]) x += stbtt_GetCodepointKernAdvance(&info, c[0], c[1]) * scale;
  }
  auto coverAt = [&](int px, int py) {
    return px < 0 || py < 0 || px >= w || py >= h ? 0.0f : cover[static_cast<size_t>(py * w + px)];
  };
  // The rim: the letters grown by a few pixels.
  const int rim = 6;
  // Each pixel takes the strongest coverage within a disc of radius 6, which keeps the letters'
  // smooth edges. Offset (6, 0) counts, (5, 4) does not.
  std::vector<float> grown(cover.size(), 0.0f);
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      float best = 0;
      for (int dy = -rim; dy <= rim; ++dy)
        for (int dx = -rim; dx <= rim; ++dx)
          if (dx * dx + dy * dy <= rim * rim) best = std::max(best, coverAt(px + dx, py + dy));
      grown[static_cast<size_t>(py * w + px)] = best;
    }
  out = Canvas(w, h);
  // Rim and shadow together reach 15 pixels, which fits in the padding of 24.
  const int shadow = 9;
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px) {
      Rgba& d = out.at(px, py);
      // Reading up and to the left drops the shadow down and to the right. Shadow, rim and fill
      // must be blended in this order.
      float s = px >= shadow && py >= shadow ? grown[static_cast<size_t>((py - shadow) * w + px - shadow)] : 0.0f;
      Canvas::Blend(d, {0.0f, 0.0f, 0.05f, 0.55f}, s);
      Canvas::Blend(d, {0.16f, 0.07f, 0.02f, 1}, grown[static_cast<size_t>(py * w + px)]);
      // t runs from 0 at the top of the text line to 1 at its bottom, taking green from 0.93 to
      // 0.58 and blue from 0.55 to 0.10.
      float t = static_cast<float>(py - pad) / static_cast<float>(h - 2 * pad);
      Rgba fill{1.0f, 0.93f - 0.35f * t, 0.55f - 0.45f * t, 1};
      Canvas::Blend(d, fill, cover[static_cast<size_t>(py * w + px)]);
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUT_DIR FONT.ttf\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  // With an error code, failure is reported below instead of thrown, and an existing directory is
  // accepted.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "sprites: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  const std::pair<const char*, Canvas> sprites[] = {
      {"StarEarned.png", StarImage(true)}, {"StarMissing.png", StarImage(false)}, {"Lock.png", LockImage()},
      {"RoundedBox.png", BoxImage(false)}, {"RoundedFrame.png", BoxImage(true)},  {"Glow.png", GlowImage()},
  };
  Canvas logo(1, 1);
  // The logo comes first, so an unreadable font ends the run before any PNG is written.
  if (!LogoImage(argv[2], logo)) {
    std::fprintf(stderr, "sprites: cannot read the font %s\n", argv[2]);
    return 1;
  }
  if (!logo.Write(dir / "Logo.png")) {
    std::fprintf(stderr, "sprites: cannot write %s\n", (dir / "Logo.png").string().c_str());
    return 1;
  }
  for (const auto& [file, canvas] : sprites) {
    if (!canvas.Write(dir / file)) {
      std::fprintf(stderr, "sprites: cannot write %s\n", (dir / file).string().c_str());
      return 1;
    }
  }
  return 0;
}
