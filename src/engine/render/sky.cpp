// The seeded sky (stars, nebula dome, distant sun) and the atmosphere rim on meshes.
#include "engine/render/sky.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <random>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace zen {

ZEN_REGISTER(Sky, "Sky") {
  t.Field("seed", &Sky::seed);
  t.Field("starCount", &Sky::starCount);
  t.Field("starSize", &Sky::starSize);
  t.Field("starTint", &Sky::starTint);
  t.Field("bandStrength", &Sky::bandStrength);
  t.Field("nebulaColor", &Sky::nebulaColor);
  t.Field("nebulaColor2", &Sky::nebulaColor2);
  t.Field("nebulaScale", &Sky::nebulaScale);
  t.Field("sunColor", &Sky::sunColor);
  t.Field("sunDirection", &Sky::sunDirection);
  t.Field("sunSize", &Sky::sunSize);
}

ZEN_REGISTER(Atmosphere, "Atmosphere") {
  t.Field("color", &Atmosphere::color);
  t.Field("power", &Atmosphere::power);
}

namespace {

// Depths of the sky's layers as fractions of its radius: nearest drawn first, so the dome
// behind only fills the pixels the sun and the stars leave.
constexpr float kSunDepth = 0.96f, kStarDepth = 0.98f, kDomeDepth = 1.0f;

// One material, built on first use, serves every sky. AppendTo hands out its raw pointer, which
// stays valid because the static keeps it alive.
const std::shared_ptr<Material>& SkyMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = std::make_shared<Material>();
    mat->lit = false;
    mat->doubleSided = true;  // seen from inside
    return mat;
  }();
  return m;
}

// Expects a unit `d` and returns two unit vectors perpendicular to it and to each other. The
// helper axis switches near the poles, where a cross product with the y axis would vanish: for d =
// (0, 1, 0) it is x, giving a = (0, 0, 1) and b = (1, 0, 0).
void Basis(const Vec3& d, Vec3& a, Vec3& b) {
  const Vec3 helper = std::abs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  a = glm::normalize(glm::cross(helper, d));
  b = glm::cross(d, a);
}

// Three independent normal values have no preferred direction, so normalising them spreads points
// evenly over the sphere; uniform values from a cube would crowd towards its corners. A vector too
// short to divide by is drawn again.
Vec3 RandomDirection(std::mt19937& rng) {
  std::normal_distribution<float> n(0.0f, 1.0f);
  for (;;) {
    Vec3 v(n(rng), n(rng), n(rng));
    float len = glm::length(v);
    if (len > 1e-4f) return v / len;
  }
}

// The seeded look shared by the stars and the dome: the plane the star band lies in and
// where the nebula noise is sampled.
struct Layout {
  Vec3 bandNormal;
  Vec3 noiseOffset;
};

// The result depends on the seed alone. The draws must keep their order, or existing seeds would
// give different skies.
Layout MakeLayout(int seed) {
  std::mt19937 rng(static_cast<uint32_t>(seed) * 2654435761u + 17u);
  Layout l;
  l.bandNormal = RandomDirection(rng);
  std::uniform_real_distribution<float> u(0.0f, 200.0f);
  l.noiseOffset = Vec3(u(rng), u(rng), u(rng));
  return l;
}

// Adds `b` as light scaled by `w`. Channels may exceed 1 here; DomeColor caps them once at its
// end.
Color Add(const Color& a, const Color& b, float w) { return {a.r + b.r * w, a.g + b.g * w, a.b + b.b * w, 1.0f}; }

// The background colour of the dome in direction `d`.
Color DomeColor(const Sky& s, const Layout& l, const Color& background, const Vec3& d) {
  Color c{background.r, background.g, background.b, 1.0f};
  if (s.nebulaColor.a > 0) {
    const Vec3 p = d * s.nebulaScale + l.noiseOffset;
    float n = stb_perlin_fbm_noise3(p.x, p.y, p.z, 2.0f, 0.5f, 4);
    // A bell curve around the band's plane: 1 on the plane, about 0.37 where the dot product
    // reaches 0.45, and almost 0 at the poles.
    float band = std::exp(-std::pow(glm::dot(d, l.bandNormal) / 0.45f, 2.0f));
    // Noise at or below -0.15 gives no cloud. A value of 0.1 gives 0.4, squared to 0.16, and on
    // the band's plane with full alpha 0.14 remains after the cut.
    float w = std::clamp((n + 0.15f) * 1.6f, 0.0f, 1.0f);
    w = w * w * (0.35f + 0.65f * band) * s.nebulaColor.a;
    w = std::max(0.0f, w - 0.02f);  // thin veils fade to clear sky between the clouds
    Color tint = s.nebulaColor;
    if (s.nebulaColor2.a > 0) {
      // A higher frequency, swapped offsets and a shift sample another region of the noise, so the
      // blend between the two colours does not follow the cloud density.
      const Vec3 q = d * (s.nebulaScale * 1.7f) + Vec3(l.noiseOffset.z, l.noiseOffset.x, l.noiseOffset.y) + Vec3(31.0f);
      float m = std::clamp(stb_perlin_noise3(q.x, q.y, q.z, 0, 0, 0) * 1.2f + 0.5f, 0.0f, 1.0f);
      tint = Lerp(s.nebulaColor, s.nebulaColor2, m * s.nebulaColor2.a);
    }
    c = Add(c, tint, w);
  }
  if (s.sunColor.a > 0) {
    // Rounding can push the dot product of two unit vectors slightly past 1, where acos would
    // return NaN.
    const float angle = std::acos(std::clamp(glm::dot(d, glm::normalize(s.sunDirection)), -1.0f, 1.0f));
    // The minimum of 0.1 degrees keeps the divisions below away from zero.
    const float r = glm::radians(std::max(s.sunSize, 0.1f));
    // A tight glow plus a wide halo: 0.73 at the sun's centre, falling to about 0.33 at 2.5 radii.
    float glow = 0.55f * std::exp(-angle / (r * 2.5f)) + 0.18f * std::exp(-angle / (r * 8.0f));
    c = Add(c, s.sunColor, glow * s.sunColor.a);
  }
  c.r = std::min(c.r, 1.0f);
  c.g = std::min(c.g, 1.0f);
  c.b = std::min(c.b, 1.0f);
  return c;
}

// `pixelAngle` is the angle one pixel covers, in radians, and sets the size of the stars. The
// generator is separate from MakeLayout's, so changing the draws there does not reshuffle the
// stars. A null result means no stars, which AppendTo skips.
std::shared_ptr<Mesh> BuildStars(const Sky& s, const Layout& l, float pixelAngle) {
  if (s.starCount <= 0) return nullptr;
  std::mt19937 rng(static_cast<uint32_t>(s.seed) * 747796405u + 2891336453u);
  std::uniform_real_distribution<float> u01(0.0f, 1.0f);
  // Blue-white, white, pale yellow, amber: the common colours of stars to the eye.
  static constexpr Color kColours[] = {
      {0.75f, 0.85f, 1.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.95f, 0.8f}, {1.0f, 0.78f, 0.55f}};
  static constexpr float kWeights[] = {0.25f, 0.45f, 0.2f, 0.1f};
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName("SkyStars");
  const int count = std::min(s.starCount, 100000);
  mesh->positions.reserve(count * 4);
  for (int i = 0; i < count; ++i) {
    Vec3 d = RandomDirection(rng);
    // The strength acts as a probability: 0.3 moves about three stars in ten towards the band. The
    // draw happens whatever the strength, so changing it leaves each star's brightness and colour
    // alone. Removing 85% of the offset along the normal turns 0.6 into 0.09 before normalising.
    if (u01(rng) < s.bandStrength) {
      // Squeeze toward the band's plane: a milky streak across the sky.
      d = glm::normalize(d - l.bandNormal * (glm::dot(d, l.bandNormal) * 0.85f));
    }
    float brightness = std::pow(u01(rng), 3.0f);  // many faint stars, few bright ones
    float pick = u01(rng), acc = 0;
    Color colour = kColours[1];
    // Picks by running sum, with bounds 0.25, 0.7, 0.9 and 1.0, so 0.8 selects the third colour.
    // The white set beforehand covers a sum that rounding leaves just short of the pick.
    for (int k = 0; k < 4; ++k) {
      acc += kWeights[k];
      if (pick <= acc) {
        colour = kColours[k];
        break;
      }
    }
    const float intensity = 0.35f + 0.65f * brightness;
    const Color c{colour.r * s.starTint.r * intensity, colour.g * s.starTint.g * intensity,
                  colour.b * s.starTint.b * intensity, 1.0f};
    // At least 1.6 pixels across, so every star covers a pixel centre wherever it falls.
    const float half = (1.6f + 1.6f * brightness) * std::max(s.starSize, 0.1f) * pixelAngle * 0.5f;
    Vec3 a, b;
    Basis(d, a, b);
    const Vec3 centre = d * kStarDepth;
    // Taken before the corners are pushed, so it is the index of this star's first vertex.
    const uint32_t base = static_cast<uint32_t>(mesh->positions.size());
    for (Vec3 corner : {-a - b, a - b, a + b, -a + b}) {
      mesh->positions.push_back(centre + corner * half);
      mesh->colors.push_back(c);
      mesh->normals.push_back(-d);
    }
    mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  mesh->Finish();
  return mesh;
}

std::shared_ptr<Mesh> BuildSun(const Sky& s, const Layout& l, const Color& background) {
  if (s.sunColor.a <= 0) return nullptr;
  const Vec3 d = glm::normalize(s.sunDirection);
  Vec3 a, b;
  Basis(d, a, b);
  // The tangent turns the angular radius into an offset from the unit direction `d`, so a size of
  // 2 places the disc's edge 2 degrees from the centre.
  const float r = std::tan(glm::radians(std::max(s.sunSize, 0.1f)));
  const Color core{std::min(1.0f, 0.55f + s.sunColor.r), std::min(1.0f, 0.55f + s.sunColor.g),
                   std::min(1.0f, 0.55f + s.sunColor.b), 1.0f};
  auto mesh = std::make_shared<Mesh>();
  mesh->SetName("SkySun");
  constexpr int kSegments = 32;
  mesh->positions.push_back(d * kSunDepth);
  mesh->colors.push_back(core);
  // Two rings: the disc's edge in the core colour and a corona that fades into the dome.
  for (int ring = 0; ring < 2; ++ring) {
    const float radius = ring == 0 ? r : r * 1.8f;
    for (int k = 0; k < kSegments; ++k) {
      const float t = 6.2831853f * k / kSegments;
      Vec3 dir = glm::normalize(d + (a * std::cos(t) + b * std::sin(t)) * radius);
      mesh->positions.push_back(dir * kSunDepth);
      // The outer ring takes the dome's own colour in its direction, so the corona ends without a
      // visible edge.
      mesh->colors.push_back(ring == 0 ? core : DomeColor(s, l, background, dir));
    }
  }
  for (uint32_t k = 0; k < kSegments; ++k) {
    // Vertex 0 is the centre, 1 to 32 the disc's edge and 33 to 64 the corona. The modulo closes
    // the ring: for k = 31, i0 is 32 and i1 is 1.
    const uint32_t i0 = 1 + k, i1 = 1 + (k + 1) % kSegments;
    const uint32_t o0 = i0 + kSegments, o1 = i1 + kSegments;
    mesh->indices.insert(mesh->indices.end(), {0, i0, i1, i0, o0, o1, i0, o1, i1});
  }
  mesh->normals.assign(mesh->positions.size(), -d);
  mesh->Finish();
  return mesh;
}

// With neither nebula nor sun the dome would equal the clear colour, so none is built.
std::shared_ptr<Mesh> BuildDome(const Sky& s, const Layout& l, const Color& background) {
  if (s.nebulaColor.a <= 0 && s.sunColor.a <= 0) return nullptr;
  PlanetSettings sphere;
  sphere.amplitude = 0;
  sphere.subdivisions = 4;
  auto mesh = GeneratePlanet(sphere);
  mesh->SetName("SkyDome");
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    // Only the direction of each generated vertex matters, so the default planet radius has no
    // effect.
    const Vec3 d = glm::normalize(mesh->positions[i]);
    mesh->positions[i] = d * kDomeDepth;
    mesh->colors[i] = DomeColor(s, l, background, d);
  }
  // Only the triangles that tint the sky are kept: the clear colour already shows the rest,
  // and the dome's fill is the sky's main cost on a software rasteriser.
  auto plain = [&](uint32_t v) {
    const Color& c = mesh->colors[v];
    return std::abs(c.r - background.r) < 1.5f / 255 && std::abs(c.g - background.g) < 1.5f / 255 &&
           std::abs(c.b - background.b) < 1.5f / 255;
  };
  std::vector<uint32_t> kept;
  for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
    const uint32_t a = mesh->indices[t], b = mesh->indices[t + 1], c = mesh->indices[t + 2];
    // One tinted corner is enough to keep a triangle, so the tint fades out to the background
    // across it instead of stopping at a hard edge.
    if (!(plain(a) && plain(b) && plain(c))) kept.insert(kept.end(), {a, b, c});
  }
  if (kept.empty()) return nullptr;
  mesh->indices = std::move(kept);
  mesh->Finish();
  return mesh;
}

}  // namespace

// Does nothing if the sky was already disabled; otherwise it takes the pointer out of the shared
// list before the object goes away.
Sky::~Sky() { OnDisable(); }

void Sky::OnEnable() {
  if (list_ || !gameObject().engine()) return;
  list_ = &gameObject().engine()->Service<SkyList>().skies;
  list_->push_back(this);
}

void Sky::OnDisable() {
  if (!list_) return;
  std::erase(*list_, this);
  list_ = nullptr;
}

// A camera shows a sky only if it carries an active Sky itself. The look then comes from the most
// recently enabled active Sky on an object without a Camera, and from the camera's own if there is
// none.
const Sky* Sky::For(const Camera& camera) {
  const auto* own = camera.gameObject().GetComponent<Sky>();
  if (!own || !own->list_ || !own->isActiveAndEnabled()) return nullptr;
  const auto& skies = *own->list_;
  for (auto it = skies.rbegin(); it != skies.rend(); ++it)
    if (!(*it)->gameObject().GetComponent<Camera>() && (*it)->isActiveAndEnabled()) return *it;
  return own;
}

// A new field that affects Build must be added to these arrays, or changing it would leave the old
// meshes in use. The alphas of `starTint` and the background are left out because the builders do
// not read them.
uint64_t Sky::LookKey(float pixelAngle, const Color& background) const {
  // FNV-1a over every value the meshes depend on.
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  const float floats[] = {starSize,       bandStrength,   nebulaScale,    sunSize,        pixelAngle,     starTint.r,
                          starTint.g,     starTint.b,     nebulaColor.r,  nebulaColor.g,  nebulaColor.b,  nebulaColor.a,
                          nebulaColor2.r, nebulaColor2.g, nebulaColor2.b, nebulaColor2.a, sunColor.r,     sunColor.g,
                          sunColor.b,     sunColor.a,     sunDirection.x, sunDirection.y, sunDirection.z, background.r,
                          background.g,   background.b};
  const int ints[] = {seed, starCount};
  mix(floats, sizeof floats);
  mix(ints, sizeof ints);
  return h | 1;  // never 0, the key of "nothing built"
}

// Stars and dome share one layout, so the star band and the nebula band lie in the same plane.
Sky::Meshes Sky::Build(float pixelAngle, const Color& background) const {
  const Layout layout = MakeLayout(seed);
  return {BuildStars(*this, layout, pixelAngle), BuildSun(*this, layout, background),
          BuildDome(*this, layout, background)};
}

void Sky::AppendTo(const Camera& camera, std::vector<DrawItem>& items) {
  const Sky* look = For(camera);
  if (!look) return;
  const int height = std::max(camera.pixelHeight(), 1);
  // A 60 degree view 1080 pixels high gives about 0.00097 radians per pixel. The height is at
  // least 1, which avoids a division by zero.
  const float pixelAngle = glm::radians(camera.fieldOfView) / static_cast<float>(height);
  const Color background = camera.backgroundColor;
  const uint64_t key = look->LookKey(pixelAngle, background);
  // Meshes are built at first use and again whenever the key changes. Only one build is kept, and
  // replacing it releases the previous meshes, so item pointers taken from them must not outlive
  // the camera's draw.
  if (look->builtKey_ != key) {
    look->built_ = look->Build(pixelAngle, background);
    look->builtKey_ = key;
  }
  // Staying at 0.9 of the far distance keeps the dome from being clipped: a far plane of 1000
  // gives a radius of 900. The second term keeps the sky beyond the near plane when the two are
  // close together.
  const float radius = std::max(camera.farClipPlane * 0.9f, camera.nearClipPlane * 2.0f);
  // Centred on the camera, so moving it never brings the sky nearer.
  const Mat4 model = glm::scale(glm::translate(Mat4(1), camera.transform().position()), Vec3(radius));
  for (const auto& mesh : {look->built_.sun, look->built_.stars, look->built_.dome})
    if (mesh) items.push_back({mesh.get(), SkyMaterial().get(), nullptr, model});
}

void Atmosphere::OnEnable() { Apply(); }

// Starts from the renderer's present block so that its other overrides survive. Later changes to
// `color` or `power` reach the renderer only when this runs again.
void Atmosphere::Apply() {
  auto* renderer = GetComponent<MeshRenderer>();
  if (!renderer) return;
  MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block);
  block.SetColor("_RimColor", color);
  block.SetFloat("_RimPower", power);
  renderer->SetPropertyBlock(block);
}

}  // namespace zen
