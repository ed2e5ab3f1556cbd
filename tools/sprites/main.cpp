// zenthos_sprites OUT_DIR: paints the menu's images as PNG files into OUT_DIR (run by the
// build; the repository keeps no drawn images). Shapes are white or in their own colours
// and anti-aliased by supersampling; UI images tint the white ones.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

struct Canvas {
  int w, h;
  std::vector<Rgba> px;
  Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width * height)) {}
  Rgba& at(int x, int y) { return px[static_cast<size_t>(y * w + x)]; }

  // Paints `color` over the pixels by the coverage of `inside` (x, y in pixels, y down).
  void Fill(const std::function<bool(float, float)>& inside, Rgba color) {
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
  static void Blend(Rgba& d, Rgba s, float coverage) {
    float a = s.a * coverage;
    float out = a + d.a * (1 - a);
    if (out <= 0) return;
    d.r = (s.r * a + d.r * d.a * (1 - a)) / out;
    d.g = (s.g * a + d.g * d.a * (1 - a)) / out;
    d.b = (s.b * a + d.b * d.a * (1 - a)) / out;
    d.a = out;
  }
  bool Write(const std::filesystem::path& file) const {
    std::vector<uint8_t> bytes(px.size() * 4);
    auto to8 = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (size_t i = 0; i < px.size(); ++i) {
      bytes[i * 4 + 0] = to8(px[i].r);
      bytes[i * 4 + 1] = to8(px[i].g);
      bytes[i * 4 + 2] = to8(px[i].b);
      bytes[i * 4 + 3] = to8(px[i].a);
    }
    return stbi_write_png(file.string().c_str(), w, h, 4, bytes.data(), w * 4) != 0;
  }
};

// A five-pointed star centred at (cx, cy), point up.
std::function<bool(float, float)> Star(float cx, float cy, float outer, float inner) {
  std::vector<std::pair<float, float>> poly;
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 == 0 ? outer : inner;
    float angle = -static_cast<float>(M_PI) / 2 + static_cast<float>(i) * static_cast<float>(M_PI) / 5;
    poly.emplace_back(cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  return [poly](float x, float y) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      auto [xi, yi] = poly[i];
      auto [xj, yj] = poly[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  };
}

std::function<bool(float, float)> RoundedRect(float x0, float y0, float x1, float y1, float radius) {
  return [=](float x, float y) {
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
  c.Fill(Star(64, 68, 62, 26), rim);
  c.Fill(Star(64, 68, 52, 21), body);
  c.Fill(Star(64, 60, 30, 12), shine);
  return c;
}

Canvas LockImage() {
  Canvas c(128, 128);
  Rgba metal{0.80f, 0.82f, 0.88f, 1};
  Rgba dark{0.16f, 0.18f, 0.24f, 1};
  c.Fill([](float x, float y) {
    float d = std::hypot(x - 64, y - 52);
    return y <= 60 && d <= 36 && d >= 24;
  }, metal);
  c.Fill([](float x, float y) { return y > 58 && y < 66 && ((x >= 28 && x <= 40) || (x >= 88 && x <= 100)); }, metal);
  c.Fill(RoundedRect(18, 60, 110, 122, 12), metal);
  c.Fill([](float x, float y) { return std::hypot(x - 64, y - 84) <= 10 || (std::fabs(x - 64) <= 4 && y >= 84 && y <= 106); },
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
  c.Fill([&](float x, float y) { return outer(x, y) && !inner(x, y); }, {1, 1, 1, 1});
  return c;
}

// A deep-space backdrop: a vertical gradient, two faint nebulae and a few hundred stars of
// a fixed seed, so every build paints the same sky.
Canvas StarFieldImage() {
  Canvas c(1024, 576);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float t = static_cast<float>(y) / static_cast<float>(c.h);
      float nx = static_cast<float>(x) / static_cast<float>(c.w);
      float n1 = std::exp(-(std::pow((nx - 0.22f) / 0.25f, 2.0f) + std::pow((t - 0.35f) / 0.3f, 2.0f)));
      float n2 = std::exp(-(std::pow((nx - 0.8f) / 0.3f, 2.0f) + std::pow((t - 0.75f) / 0.25f, 2.0f)));
      c.at(x, y) = {0.02f + 0.03f * t + 0.16f * n1 + 0.02f * n2, 0.03f + 0.04f * t + 0.04f * n1 + 0.08f * n2,
                    0.09f + 0.08f * t + 0.20f * n1 + 0.20f * n2, 1};
    }
  std::mt19937 rng(20261223u);
  std::uniform_real_distribution<float> u(0, 1);
  for (int i = 0; i < 420; ++i) {
    float x = u(rng) * c.w, y = u(rng) * c.h;
    float size = 0.4f + std::pow(u(rng), 6.0f) * 2.2f;
    float bright = 0.35f + 0.65f * u(rng);
    float tint = u(rng);
    Rgba color{bright * (0.85f + 0.15f * tint), bright * 0.9f, bright * (1.0f - 0.2f * tint), 1};
    int x0 = static_cast<int>(x - size - 2), x1 = static_cast<int>(x + size + 2);
    int y0 = static_cast<int>(y - size - 2), y1 = static_cast<int>(y + size + 2);
    for (int py = std::max(0, y0); py <= std::min(c.h - 1, y1); ++py)
      for (int px = std::max(0, x0); px <= std::min(c.w - 1, x1); ++px) {
        float d = std::hypot(px + 0.5f - x, py + 0.5f - y);
        float cover = std::clamp(size + 0.5f - d, 0.0f, 1.0f);
        if (cover > 0) Canvas::Blend(c.at(px, py), color, cover);
      }
  }
  return c;
}

// A soft round light, white at the centre fading to nothing at the rim.
Canvas GlowImage() {
  Canvas c(128, 128);
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      float d = std::hypot(x + 0.5f - 64, y + 0.5f - 64) / 64.0f;
      float a = std::clamp(1.0f - d, 0.0f, 1.0f);
      c.at(x, y) = {1, 1, 1, a * a};
    }
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "sprites: cannot create %s: %s\n", dir.string().c_str(), ec.message().c_str());
    return 1;
  }
  const std::pair<const char*, Canvas> sprites[] = {
      {"StarEarned.png", StarImage(true)}, {"StarMissing.png", StarImage(false)}, {"Lock.png", LockImage()},
      {"RoundedBox.png", BoxImage(false)}, {"RoundedFrame.png", BoxImage(true)}, {"StarField.png", StarFieldImage()},
      {"Glow.png", GlowImage()},
  };
  for (const auto& [file, canvas] : sprites) {
    if (!canvas.Write(dir / file)) {
      std::fprintf(stderr, "sprites: cannot write %s\n", (dir / file).string().c_str());
      return 1;
    }
  }
  return 0;
}
