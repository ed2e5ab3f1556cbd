// The planet generator: a noise-displaced, height-coloured icosphere.
#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

#include "engine/render/mesh.h"

namespace zen {
namespace {

// Fills `v` with the 12 unit-length corners and `idx` with the 20 faces of an icosahedron. Corners
// of each face run counterclockwise seen from outside, and Subdivide keeps that winding, so it
// reaches the final mesh unchanged.
void Icosahedron(std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
       {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (auto& p : v) p = glm::normalize(p);
  idx = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4,  11, 10, 2,  10, 7, 6, 7, 1, 8,
         3, 9,  4, 3, 4, 2, 3, 2, 6, 3, 6, 8,  3, 8,  9,  4, 9, 5, 2, 4,  11, 6,  2,  10, 8,  6, 7, 9, 8, 1};
}

// Splits every triangle into four and pushes the new points out to the unit sphere. Old vertices
// keep their indices and new ones are appended, so 12 vertices become 42, then 162.
void Subdivide(std::vector<Vec3>& v, std::vector<uint32_t>& idx) {
  // Each edge of a closed mesh is shared by two triangles: idx.size() / 2 edges in all.
  std::unordered_map<uint64_t, uint32_t> mid;
  mid.reserve(idx.size() / 2);
  v.reserve(v.size() + idx.size() / 2);
  auto midpoint = [&](uint32_t a, uint32_t b) {
    const auto [lo, hi] = std::minmax(a, b);
    // Ordering the two ends gives an edge the same key from both of its triangles, so they share
    // one midpoint and the surface stays closed.
    const uint64_t key = (static_cast<uint64_t>(lo) << 32) | hi;
    auto [it, added] = mid.try_emplace(key, static_cast<uint32_t>(v.size()));
    if (added) v.push_back(glm::normalize(v[a] + v[b]));
    return it->second;
  };
  std::vector<uint32_t> out;
  out.reserve(idx.size() * 4);
  for (size_t i = 0; i < idx.size(); i += 3) {
    uint32_t a = idx[i], b = idx[i + 1], c = idx[i + 2];
    uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
    // Three corner triangles, then the middle one, all wound like the parent.
    out.insert(out.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
  }
  idx = std::move(out);
}

// Blends evenly spaced colours, with `h` clamped to 0..1. With six colours, 0.5 gives x = 2.5,
// halfway between entries 2 and 3. At h = 1 the cap on `i` picks the last pair with a full blend
// instead of reading past the end; the early returns keep size() - 2 from wrapping.
Color PaletteAt(const std::vector<Color>& palette, float h) {
  if (palette.empty()) return Color();
  if (palette.size() == 1) return palette[0];
  float x = std::clamp(h, 0.0f, 1.0f) * (palette.size() - 1);
  size_t i = std::min(static_cast<size_t>(x), palette.size() - 2);
  return Lerp(palette[i], palette[i + 1], x - i);
}

// Bowls with raised rims at seeded spots: each adds its profile to the height `t` (0..1).
struct Crater {
  Vec3 centre;
  float radius;  // angular, radians
  // In units of the normalised height, not of the radius.
  float depth;
  // Below this cosine of the angle to the centre a point is surely beyond the rim's
  // reach (1.6 radii, with a margin for rounding), so most points skip the arc cosine.
  float outsideCos;
};

std::vector<Crater> MakeCraters(uint32_t seed, int count) {
  std::vector<Crater> out;
  uint32_t state = seed * 747796405u + 2891336453u;
  auto next = [&] {  // a small LCG: the same craters for the same seed on every platform
    state = state * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(state >> 8) / 16777216.0f;
  };
  for (int i = 0; i < count; ++i) {
    // An even height along the axis with an even angle spreads the centres uniformly over the
    // sphere. The order of the next() calls is part of the result: changing it moves every crater
    // of existing seeds.
    float z = next() * 2 - 1, a = next() * 6.2831853f, r = std::sqrt(std::max(0.0f, 1 - z * z));
    Crater c{Vec3(r * std::cos(a), z, r * std::sin(a)), 0.1f + 0.25f * next() * next(), 0.25f + 0.25f * next(), -2};
    // Cosine falls only as far as pi, so the shortcut is set only for a reach below that; -2 is
    // under any cosine and skips nothing.
    if (1.6f * c.radius < 3.1f) c.outsideCos = std::cos(1.6f * c.radius) - 1e-3f;
    out.push_back(c);
  }
  return out;
}

// Sums the height change of all craters at unit direction `d`, where x is the distance in crater
// radii. The centre sinks by about `depth`, the rim at x = 1 rises by 0.55 of it, and at 1.6 the
// rim term has faded to almost nothing, so the cutoff leaves no step. Overlaps add up, so the
// caller clamps.
float CraterProfile(const std::vector<Crater>& craters, const Vec3& d) {
  float dt = 0;
  for (const Crater& c : craters) {
    const float cosine = glm::dot(d, c.centre);
    if (cosine < c.outsideCos) continue;
    // Rounding can push the dot product just past 1, where acos would return NaN.
    float x = std::acos(std::clamp(cosine, -1.0f, 1.0f)) / c.radius;
    if (x > 1.6f) continue;
    if (x < 1.0f) dt -= c.depth * (1.0f - x * x);
    dt += c.depth * 0.55f * std::exp(-std::pow((x - 1.0f) / 0.18f, 2.0f));
  }
  return dt;
}

// A flat equatorial ring in the XZ plane, striped across its width, seen from both sides.
void AppendRing(const PlanetSettings& s, Mesh& mesh) {
  static const std::vector<Color> kGrey = {{0.7f, 0.7f, 0.72f}, {0.85f, 0.84f, 0.8f}};
  const std::vector<Color>& palette = s.ringPalette.empty() ? kGrey : s.ringPalette;
  constexpr int kAround = 160, kAcross = 28;
  const float inner = s.ringInner * s.radius, outer = s.ringOuter * s.radius;
  // Each side has its own vertices, because a shared vertex could hold only one normal for two
  // opposite faces.
  for (int side = 0; side < 2; ++side) {
    const auto base = static_cast<uint32_t>(mesh.positions.size());
    for (int j = 0; j <= kAcross; ++j) {
      const float u = static_cast<float>(j) / kAcross;
      const float stripe = 0.72f + 0.4f * (0.5f + 0.5f * stb_perlin_noise3(u * 9.0f, 0.5f, s.seed * 0.37f, 0, 0, 0));
      Color c = PaletteAt(palette, u);
      c = {std::min(1.0f, c.r * stripe), std::min(1.0f, c.g * stripe), std::min(1.0f, c.b * stripe), 1.0f};
      for (int k = 0; k < kAround; ++k) {
        const float a = 6.2831853f * k / kAround, r = inner + (outer - inner) * u;
        mesh.positions.emplace_back(r * std::cos(a), 0.0f, r * std::sin(a));
        mesh.colors.push_back(c);
        mesh.uvs.emplace_back(u, static_cast<float>(k) / kAround);
      }
    }
    for (int j = 0; j < kAcross; ++j)
      for (int k = 0; k < kAround; ++k) {
        // The modulo joins the last column, 159, back to column 0.
        const uint32_t a = base + j * kAround + k, b = base + j * kAround + (k + 1) % kAround;
        const uint32_t c = a + kAround, d = b + kAround;
        // Opposite windings: side 0 faces -y and side 1 faces +y.
        if (side == 0)
          mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        else
          mesh.indices.insert(mesh.indices.end(), {a, b, c, b, d, c});
      }
  }
}

}  // namespace

// Works in two passes, since heights can be normalised only once the lowest and highest noise
// values are known. Out-of-range settings throw before any work is done, while `seaLevel` and
// `bands` are clamped instead.
std::shared_ptr<Mesh> GeneratePlanet(const PlanetSettings& s) {
  using P = PlanetSettings;
  auto check = [](bool ok, const char* what) {
    if (!ok) throw std::invalid_argument(std::string("planet ") + what);
  };
  // The checks state what is allowed, so a NaN fails them too.
  check(s.subdivisions >= 0 && s.subdivisions <= P::kMaxSubdivisions, "subdivisions must be 0..7");
  check(s.radius >= P::kMinRadius && s.radius <= P::kMaxRadius, "radius must be 0.001..10000");
  check(s.amplitude >= 0 && s.amplitude <= P::kMaxAmplitude, "amplitude must be 0..1");
  check(s.frequency >= 0 && s.frequency <= P::kMaxFrequency, "frequency must be 0..1000");
  check(s.octaves >= 1 && s.octaves <= P::kMaxOctaves, "octaves must be 1..16");
  check(s.craters >= 0 && s.craters <= 200, "craters must be 0..200");
  check(s.ringOuter <= 0 || (s.ringInner > 1.0f && s.ringOuter > s.ringInner), "ring wants 1 < ringInner < ringOuter");
  static const std::vector<Color> kDefault = {{0.05f, 0.15f, 0.45f}, {0.1f, 0.4f, 0.7f},   {0.85f, 0.8f, 0.55f},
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
    heights[i] = s.ridged ? stb_perlin_ridge_noise3(p.x, p.y, p.z, 2.0f, 0.5f, 1.0f, s.octaves)
                          : stb_perlin_fbm_noise3(p.x, p.y, p.z, 2.0f, 0.5f, s.octaves);
    lo = std::min(lo, heights[i]);
    hi = std::max(hi, heights[i]);
  }
  const std::vector<Crater> craters = MakeCraters(s.seed, s.craters);
  const float sea = std::clamp(s.seaLevel, 0.0f, 1.0f);
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName("Planet");
  // With frequency 0 every vertex samples the same point and hi equals lo; a span of 1 then avoids
  // dividing zero by zero.
  const float span = hi > lo ? hi - lo : 1.0f;
  // The lowest colour is the sea; the land takes the rest of the palette.
  const bool withSea = sea > 0 && palette.size() > 1;
  const std::vector<Color> land = withSea ? std::vector<Color>(palette.begin() + 1, palette.end()) : palette;
  for (size_t i = 0; i < dirs.size(); ++i) {
    const Vec3& d = dirs[i];
    float t = (heights[i] - lo) / span;  // 0 lowest .. 1 highest
    // Craters act after normalising, so a bowl dug below 0 gets a flat floor there.
    if (!craters.empty()) t = std::clamp(t + CraterProfile(craters, d), 0.0f, 1.0f);
    const float ground = std::max(t, sea);
    // Ground 0..1 maps to -1..1 around the radius: with radius 1 and amplitude 0.08, heights 0,
    // 0.5 and 1 lie at 0.92, 1 and 1.08.
    mesh->positions.push_back(d * s.radius * (1.0f + s.amplitude * (ground * 2 - 1)));
    // `shade` affects colour only; the shape is already fixed by `ground`.
    float shade = t;
    if (s.bands > 0) {
      const float band =
          0.5f + 0.5f * std::sin(std::asin(std::clamp(d.y, -1.0f, 1.0f)) * 11.0f + (heights[i] - lo) / span * 5.0f);
      // At 1 the bands replace the height colouring entirely.
      shade = shade + (band - shade) * std::clamp(s.bands, 0.0f, 1.0f);
    }
    Color c;
    if (withSea) {
      // Tests the height rather than `shade`, so bands never move the coastline. Above it the land
      // colours are stretched over the rest: with sea 0.4, a shade of 0.7 lands in the middle of
      // them.
      if (t <= sea)
        c = palette[0];
      else
        c = PaletteAt(land, (shade - sea) / std::max(1e-3f, 1 - sea));
    } else {
      c = PaletteAt(palette, shade);
    }
    mesh->colors.push_back(c);
    mesh->uvs.push_back(Vec2(0.5f + std::atan2(d.z, d.x) / 6.2831853f, 0.5f - std::asin(d.y) / 3.1415927f));
  }
  mesh->indices = std::move(idx);
  // Must follow the index move, which would otherwise overwrite the ring's triangles. Coming after
  // the ground vertices also keeps those first, as PlanetGroundRadius expects.
  if (s.ringOuter > 0) AppendRing(s, *mesh);
  mesh->Finish();
  return mesh;
}

// Scans all ground vertices, 2562 at 4 subdivisions, for the smallest angle to `direction`, which
// need not be normalised.
float PlanetGroundRadius(const Mesh& planet, int subdivisions, const Vec3& direction) {
  if (subdivisions < 0 || subdivisions > PlanetSettings::kMaxSubdivisions || glm::length(direction) == 0) return 0;
  // The icosphere's vertices come first: 12, and each subdivision adds one per edge.
  const size_t ground = 10 * (size_t{1} << (2 * subdivisions)) + 2;
  // A larger count is accepted because ring vertices may follow the ground.
  if (planet.positions.size() < ground) return 0;
  const Vec3 d = glm::normalize(direction);
  float best = -2, radius = 0;
  for (size_t i = 0; i < ground; ++i) {
    const float length = glm::length(planet.positions[i]);
    // Displacement is purely radial, so dividing by the length recovers the vertex's direction. A
    // vertex at the very centre, possible at amplitude 1, has none; its -2 never beats `best`.
    const float along = length > 0 ? glm::dot(planet.positions[i], d) / length : -2;
    if (along > best) best = along, radius = length;
  }
  return radius;
}

}  // namespace zen
