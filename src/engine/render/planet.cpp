// The planet generator: a noise-displaced, height-coloured icosphere.
#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "engine/render/mesh.h"

namespace zen {
namespace {

void Icosahedron(std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  v = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
       {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  for (auto& p : v) p = glm::normalize(p);
  idx = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6, 7, 1, 8,
         3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7, 9, 8, 1};
}

void Subdivide(std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
  auto midpoint = [&](uint32_t a, uint32_t b) {
    auto key = std::minmax(a, b);
    auto it = mid.find(key);
    if (it != mid.end()) return it->second;
    v.push_back(glm::normalize(v[a] + v[b]));
    uint32_t i = static_cast<uint32_t>(v.size() - 1);
    mid.emplace(key, i);
    return i;
  };
  std::vector<uint32_t> out;
  out.reserve(idx.size() * 4);
  for (size_t i = 0; i < idx.size(); i += 3) {
    uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
    uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    out.insert(out.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
  }
  idx = std::move(out);
}

Color PaletteAt(const std::vector<Color>& palette, float h) {
  if (palette.size() == 1) return palette[0];
  float x = std::clamp(h, 0.0f, 1.0f) * (palette.size() - 1);
  size_t i = std::min(static_cast<size_t>(x), palette.size() - 2);
  return Lerp(palette[i], palette[i + 1], x - i);
}

}  // namespace

std::shared_ptr<Mesh> GeneratePlanet(const PlanetSettings& s) {
  using P = PlanetSettings;
  auto check = [](bool ok, const char* what) {
    if (!ok) throw std::invalid_argument(std::string("planet ") + what);
  };
  check(s.subdivisions >= 0 && s.subdivisions <= P::kMaxSubdivisions, "subdivisions must be 0..7");
  check(s.radius >= P::kMinRadius && s.radius <= P::kMaxRadius, "radius must be 0.001..10000");
  check(s.amplitude >= 0 && s.amplitude <= P::kMaxAmplitude, "amplitude must be 0..1");
  check(s.frequency >= 0 && s.frequency <= P::kMaxFrequency, "frequency must be 0..1000");
  check(s.octaves >= 1 && s.octaves <= P::kMaxOctaves, "octaves must be 1..16");
  static const std::vector<Color> kDefault = {{0.05f, 0.15f, 0.45f}, {0.1f, 0.4f, 0.7f},  {0.85f, 0.8f, 0.55f},
                                              {0.2f, 0.55f, 0.2f},   {0.35f, 0.3f, 0.25f}, {0.95f, 0.95f, 0.97f}};
  const std::vector<Color>& palette = s.palette.empty() ? kDefault : s.palette;

  std::vector<Vec3> dirs;
  std::vector<uint32_t> idx;
  Icosahedron(dirs, idx);
  for (int i = 0; i < s.subdivisions; ++i) Subdivide(dirs, idx);

  // The seed moves the sample point through the noise field and picks its wrap seed.
  const uint32_t h = s.seed * 2654435761u;
  const Vec3 offset(static_cast<float>(h % 1000u) * 0.37f, static_cast<float>((h >> 10) % 1000u) * 0.41f,
                    static_cast<float>((h >> 20) % 1000u) * 0.43f);
  std::vector<float> heights(dirs.size());
  float lo = 1e9f, hi = -1e9f;
  for (size_t i = 0; i < dirs.size(); ++i) {
    Vec3 p = dirs[i] * s.frequency + offset;
    heights[i] = stb_perlin_fbm_noise3(p.x, p.y, p.z, 2.0f, 0.5f, s.octaves);
    lo = std::min(lo, heights[i]);
    hi = std::max(hi, heights[i]);
  }
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName("Planet");
  const float span = hi > lo ? hi - lo : 1.0f;
  for (size_t i = 0; i < dirs.size(); ++i) {
    float t = (heights[i] - lo) / span;  // 0 lowest .. 1 highest
    mesh->positions.push_back(dirs[i] * s.radius * (1.0f + s.amplitude * (t * 2 - 1)));
    mesh->colors.push_back(PaletteAt(palette, t));
    mesh->uvs.push_back(Vec2(0.5f + std::atan2(dirs[i].z, dirs[i].x) / 6.2831853f, 0.5f - std::asin(dirs[i].y) / 3.1415927f));
  }
  mesh->indices = std::move(idx);
  mesh->Finish();
  return mesh;
}

}  // namespace zen
