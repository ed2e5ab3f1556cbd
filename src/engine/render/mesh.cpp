// Mesh bookkeeping and the procedural primitives.
#include "engine/render/mesh.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "engine/core/resources.h"
#include "engine/registration.h"

namespace zen {

// Checks and completes mesh data, and builds the primitive shapes. Each shape fills a Builder,
// round ones by turning a profile around the y axis with Lathe and closing flat ends with Cap,
// then passes through Finish. Triangles are clockwise seen from outside, and the face normals
// computed here rely on that. Primitive keeps one shared mesh per type, while the Make functions
// build a new one on each call.
ZEN_REGISTER(Mesh, "Mesh") {}

// To be called once the arrays are filled. Bad data throws before bounds and version change;
// missing normals, colours and uvs are filled in so that every array ends up with one entry per
// vertex.
void Mesh::Finish() {
  const size_t n = positions.size();
  if (indices.size() % 3 != 0) throw std::invalid_argument("mesh '" + name() + "': index count is not a multiple of 3");
  // This has to come before RecalculateNormals, which uses the indices without checking them.
  for (uint32_t i : indices)
    if (i >= n) throw std::invalid_argument("mesh '" + name() + "': index " + std::to_string(i) + " out of range");
  auto check = [&](size_t size, const char* what) {
    if (size != 0 && size != n)
      throw std::invalid_argument("mesh '" + name() + "': " + what + " count differs from the vertex count");
  };
  check(normals.size(), "normal");
  check(colors.size(), "colour");
  check(uvs.size(), "uv");
  if (normals.empty()) RecalculateNormals();
  if (colors.empty()) colors.assign(n, Color(1, 1, 1, 1));
  if (uvs.empty()) uvs.assign(n, Vec2(0));
  bounds_ = {};
  if (n) {
    // Starting from a real vertex matters: starting from zero would stretch the box of a mesh that
    // lies away from the origin.
    bounds_.min = bounds_.max = positions[0];
    for (const Vec3& p : positions) {
      bounds_.min = glm::min(bounds_.min, p);
      bounds_.max = glm::max(bounds_.max, p);
    }
  }
  ++version_;
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vec3 &a = positions[indices[i]], &b = positions[indices[i + 1]], &c = positions[indices[i + 2]];
    // Left-handed, clockwise front faces: (b - a) x (c - a) points outwards.
    Vec3 n = glm::cross(b - a, c - a);
    // The cross product is left unnormalised, so its length grows with the triangle's area and
    // large faces weigh more at shared vertices. Vertices shared between faces come out smooth; a
    // hard edge needs separate ones.
    for (int k = 0; k < 3; ++k) normals[indices[i + k]] += n;
  }
  for (Vec3& v : normals) v = Normalized(v);
}

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

struct Builder {
  std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
  uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    mesh->positions.push_back(p);
    mesh->normals.push_back(n);
    mesh->uvs.push_back(uv);
    return static_cast<uint32_t>(mesh->positions.size() - 1);
  }
  // Clockwise as seen from the front (the side the normal points to).
  void Tri(uint32_t a, uint32_t b, uint32_t c) { mesh->indices.insert(mesh->indices.end(), {a, b, c}); }
  void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {  // a b c d clockwise
    Tri(a, b, c);
    Tri(a, c, d);
  }
  std::shared_ptr<Mesh> Done(const char* name) {
    mesh->SetName(name);
    mesh->Finish();
    return mesh;
  }
};

// A grid of rings x segments around the y axis; `profile(v)` gives (radius, y, normal
// radial part, normal y) for v in 0..1 from bottom to top.
template <class Profile>
void Lathe(Builder& b, int segments, int rings, Profile profile) {
  // Vertices may already be in the builder, so indices are counted from here.
  const uint32_t base = static_cast<uint32_t>(b.mesh->positions.size());
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / rings;
    Vec4 pr = profile(v);
    if (std::abs(pr.x) < 1e-6f) pr.x = 0;  // poles: cos(90°) in floats is not quite 0
    // The first and last columns share positions but have u = 0 and u = 1. With a single column
    // the last segment would run the texture backwards to 0.
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / segments, a = u * 2 * kPi;
      Vec3 dir(std::cos(a), 0, std::sin(a));
      b.Vertex(Vec3(dir.x * pr.x, pr.y, dir.z * pr.x), Normalized(Vec3(dir.x * pr.z, pr.w, dir.z * pr.z)),
               Vec2(u, 1 - v));
    }
  }
  // Each ring has one vertex more than it has segments. With 8 segments a row is 9, so ring 1,
  // segment 2 gives i0 = 11, i1 = 12, i2 = 21 and i3 = 20.
  const uint32_t row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      uint32_t i0 = base + r * row + s, i1 = i0 + 1, i2 = i0 + row + 1, i3 = i0 + row;
      // Seen from outside, growing s runs to the right and growing r upwards.
      b.QuadFace(i0, i3, i2, i1);
    }
}

// The rim gets vertices of its own instead of reusing those of the side, because its normals point
// straight up or down and the edge has to stay sharp.
void Cap(Builder& b, float radius, float y, bool up, int segments) {
  const Vec3 n = up ? vec3::up : vec3::down;
  uint32_t centre = b.Vertex(Vec3(0, y, 0), n, Vec2(0.5f));
  uint32_t first = static_cast<uint32_t>(b.mesh->positions.size());
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / segments * 2 * kPi;
    b.Vertex(Vec3(std::cos(a) * radius, y, std::sin(a) * radius), n,
             Vec2(0.5f + std::cos(a) * 0.5f, 0.5f - std::sin(a) * 0.5f));
  }
  for (int s = 0; s < segments; ++s) {
    // The angle runs from +x towards +z, so the upper cap takes the rim backwards to be clockwise
    // from above, and the lower one takes it forwards.
    if (up)
      b.Tri(centre, first + s + 1, first + s);
    else
      b.Tri(centre, first + s, first + s + 1);
  }
}
}  // namespace

std::shared_ptr<Mesh> MakeSphere(float radius, int segments, int rings) {
  Builder b;
  // Fewer than 3 segments or 2 rings would enclose no volume, so smaller arguments are raised.
  Lathe(b, std::max(3, segments), std::max(2, rings), [&](float v) {
    float phi = (v - 0.5f) * kPi;  // -90..90 degrees latitude
    return Vec4(std::cos(phi) * radius, std::sin(phi) * radius, std::cos(phi), std::sin(phi));
  });
  return b.Done("Sphere");
}

std::shared_ptr<Mesh> MakeBox(const Vec3& size) {
  Builder b;
  const Vec3 h = size * 0.5f;
  // Each face: its normal and two in-plane axes (right, up as seen from outside).
  const Vec3 faces[6][3] = {{vec3::back, vec3::right, vec3::up},    {vec3::forward, vec3::left, vec3::up},
                            {vec3::right, vec3::forward, vec3::up}, {vec3::left, vec3::back, vec3::up},
                            {vec3::up, vec3::right, vec3::forward}, {vec3::down, vec3::right, vec3::back}};
  for (auto& f : faces) {
    Vec3 n = f[0], r = f[1], u = f[2];
    // The product is per component, so each axis picks its own half size: for size (2, 4, 6) the
    // right face is centred at (1, 0, 0), with half axes (0, 0, 3) and (0, 2, 0).
    Vec3 c = n * h;
    Vec3 rr = r * h, uu = u * h;
    uint32_t a = b.Vertex(c - rr - uu, n, {0, 1}), bb = b.Vertex(c - rr + uu, n, {0, 0}),
             cc = b.Vertex(c + rr + uu, n, {1, 0}), d = b.Vertex(c + rr - uu, n, {1, 1});
    b.QuadFace(a, bb, cc, d);
  }
  return b.Done("Box");
}

std::shared_ptr<Mesh> MakeCylinder(float radius, float height, int segments) {
  Builder b;
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  Lathe(b, segments, 1, [&](float v) { return Vec4(radius, -h + v * height, 1, 0); });
  Cap(b, radius, h, true, segments);
  Cap(b, radius, -h, false, segments);
  return b.Done("Cylinder");
}

std::shared_ptr<Mesh> MakeCone(float radius, float height, int segments) {
  Builder b;
  segments = std::max(3, segments);
  const float h = height * 0.5f;
  // The side's normal is (1, slope) in radius and y. For radius 1 and height 2 that is (1, 0.5),
  // perpendicular to the side's direction (-1, 2).
  const float slope = radius / height;
  Lathe(b, segments, 1, [&](float v) { return Vec4(radius * (1 - v), -h + v * height, 1, slope); });
  Cap(b, radius, -h, false, segments);
  return b.Done("Cone");
}

std::shared_ptr<Mesh> MakeCapsule(float radius, float height, int segments) {
  Builder b;
  segments = std::max(3, segments);
  // The height includes both round ends. Radius 0.5 and height 2 leave 0.5 on either side of the
  // middle; a height below two radii gives a sphere.
  const float straight = std::max(0.0f, height * 0.5f - radius);
  const int cap = std::max(2, segments / 4);
  // One extra ring joins the hemispheres. With 16 segments cap is 4 and rings 9: rows 0 to 4 form
  // the lower half, rows 5 to 9 the upper.
  const int rings = cap * 2 + 1;
  Lathe(b, segments, rings, [&](float v) {
    float r = v * rings;
    float y0, phi;
    if (r <= cap) {  // lower hemisphere
      phi = (r / cap - 1) * kPi * 0.5f;
      y0 = -straight;
    } else if (r >= cap + 1) {  // upper hemisphere
      phi = (r - cap - 1) / cap * kPi * 0.5f;
      y0 = straight;
    } else {  // the straight part
      // This meets both hemispheres exactly, with y at -straight for r = cap and +straight for r =
      // cap + 1, so a row that rounding pushes in here still fits.
      return Vec4(radius, -straight + (r - cap) * 2 * straight, 1, 0);
    }
    return Vec4(std::cos(phi) * radius, y0 + std::sin(phi) * radius, std::cos(phi), std::sin(phi));
  });
  return b.Done("Capsule");
}

std::shared_ptr<Mesh> MakeQuad(const Vec2& size) {
  Builder b;
  const Vec2 h = size * 0.5f;
  // The quad faces -z, and v is 0 along the top edge, as on the side faces of the box.
  uint32_t a = b.Vertex({-h.x, -h.y, 0}, vec3::back, {0, 1}), bb = b.Vertex({-h.x, h.y, 0}, vec3::back, {0, 0}),
           c = b.Vertex({h.x, h.y, 0}, vec3::back, {1, 0}), d = b.Vertex({h.x, -h.y, 0}, vec3::back, {1, 1});
  b.QuadFace(a, bb, c, d);
  return b.Done("Quad");
}

std::shared_ptr<Mesh> Primitive(PrimitiveType type) {
  // Indexed by the enum's value, so the array must grow with a new type. Callers share the cached
  // mesh, and an edit to it shows everywhere.
  static std::shared_ptr<Mesh> cache[6];
  auto& m = cache[static_cast<int>(type)];
  if (!m) {
    switch (type) {
      case PrimitiveType::Sphere: m = MakeSphere(); break;
      case PrimitiveType::Box: m = MakeBox(); break;
      case PrimitiveType::Cylinder: m = MakeCylinder(); break;
      case PrimitiveType::Cone: m = MakeCone(); break;
      case PrimitiveType::Capsule: m = MakeCapsule(); break;
      case PrimitiveType::Quad: m = MakeQuad(); break;
    }
  }
  return m;
}

std::shared_ptr<Mesh> PrimitiveByName(std::string_view name) {
  if (name == "Sphere") return Primitive(PrimitiveType::Sphere);
  if (name == "Box" || name == "Cube") return Primitive(PrimitiveType::Box);
  if (name == "Cylinder") return Primitive(PrimitiveType::Cylinder);
  if (name == "Cone") return Primitive(PrimitiveType::Cone);
  if (name == "Capsule") return Primitive(PrimitiveType::Capsule);
  if (name == "Quad") return Primitive(PrimitiveType::Quad);
  // Names are matched exactly, including case; an unknown one gives null.
  return nullptr;
}

void RegisterGltfLoader() {
  Resources::RegisterLoader(
      Mesh::StaticType(), {".gltf", ".glb"},
      [](const std::filesystem::path& file) -> std::shared_ptr<Asset> { return LoadGltfMesh(file); });
}

}  // namespace zen
