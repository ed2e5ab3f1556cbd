// Triangle meshes: vertex positions, normals, colours and UVs with 32-bit indices, the
// procedural primitives, and the planet generator. Meshes are assets (glTF files load as
// meshes through Resources) and keep their GPU copy in `gpu`, refreshed on `version()`.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/math.h"

namespace zen {

struct MeshBounds {
  Vec3 min{0}, max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

class Mesh final : public Asset {
  ZEN_OBJECT(Mesh, Asset)
 public:
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;      // empty: computed by RecalculateNormals
  std::vector<Color> colors;      // empty: white
  std::vector<Vec2> uvs;          // v = 0 at the top of the texture
  std::vector<uint32_t> indices;  // triangles

  // Call after changing the arrays: validates them, fills missing normals/colours/UVs and
  // marks the GPU copy stale. Throws invalid_argument on indices out of range or arrays of
  // mismatched lengths.
  void Finish();
  void RecalculateNormals();
  const MeshBounds& bounds() const { return bounds_; }
  size_t triangleCount() const { return indices.size() / 3; }
  uint64_t version() const { return version_; }

  struct GpuState {
    virtual ~GpuState() = default;
  };
  std::unique_ptr<GpuState> gpu;

 private:
  MeshBounds bounds_;
  uint64_t version_ = 0;
};

enum class PrimitiveType { Sphere, Box, Cylinder, Cone, Capsule, Quad };

// Unit-sized primitives centred on the origin (sphere and capsule of diameter 1, box of
// side 1, cylinder and cone of height 2 and radius 0.5 like common modelling defaults, quad
// of side 1 facing -z so a camera looking along +z sees its front).
std::shared_ptr<Mesh> MakeSphere(float radius = 0.5f, int segments = 32, int rings = 16);
std::shared_ptr<Mesh> MakeBox(const Vec3& size = Vec3(1));
std::shared_ptr<Mesh> MakeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 32);
std::shared_ptr<Mesh> MakeCone(float radius = 0.5f, float height = 2.0f, int segments = 32);
std::shared_ptr<Mesh> MakeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24);
std::shared_ptr<Mesh> MakeQuad(const Vec2& size = Vec2(1));
// Shared instances of the defaults above.
std::shared_ptr<Mesh> Primitive(PrimitiveType type);
// "Sphere", "Box" (also "Cube"), "Cylinder", "Cone", "Capsule", "Quad"; null when unknown.
std::shared_ptr<Mesh> PrimitiveByName(std::string_view name);

// A planet: a subdivided icosahedron displaced along its normals by fractal noise and
// coloured by height through the palette (lowest band first). The same seed and settings
// always give the same mesh.
// GeneratePlanet refuses values outside the ranges given here; the generator component's
// content fields are held to the same ranges.
struct PlanetSettings {
  static constexpr float kMinRadius = 0.001f, kMaxRadius = 10000.0f;
  static constexpr float kMaxAmplitude = 1.0f;
  static constexpr float kMaxFrequency = 1000.0f;
  static constexpr int kMaxOctaves = 16;
  static constexpr int kMaxSubdivisions = 7;

  uint32_t seed = 1;
  float radius = 1.0f;                       // kMinRadius..kMaxRadius
  float amplitude = 0.08f;                   // displacement as a fraction of the radius, 0..kMaxAmplitude
  float frequency = 1.6f;                    // noise features per unit of the unit sphere, 0..kMaxFrequency
  int octaves = 4;                           // 1..kMaxOctaves
  int subdivisions = 4;                      // 0..kMaxSubdivisions; 4 gives 5120 triangles
  std::vector<Color> palette;                // empty: a default ocean-to-snow palette
  float seaLevel = 0.0f;                     // 0..1: heights below this are a flat sea of the lowest colour
  bool ridged = false;                       // sharp ridges instead of rolling hills
  int craters = 0;                           // seeded bowls with raised rims
  float bands = 0.0f;                        // 0..1: how much latitude bands, stirred by the noise, set the colour
  float ringInner = 0.0f, ringOuter = 0.0f;  // an equatorial ring, in radii; 0: none
  std::vector<Color> ringPalette;            // inner to outer edge; empty: pale grey
};
std::shared_ptr<Mesh> GeneratePlanet(const PlanetSettings& settings);
// The ground's distance from the centre along `direction`, in the space of a mesh that
// GeneratePlanet made with `subdivisions`: that of the ground vertex nearest the direction
// (a ring's vertices do not count). Zero for a mesh that is not such a planet.
float PlanetGroundRadius(const Mesh& planet, int subdivisions, const Vec3& direction);

// Loads every triangle primitive of a glTF 2.0 file (.gltf or .glb) into one mesh, with
// node transforms applied and base-colour factors as vertex colours. Null and a log line
// when the file is unreadable or holds no triangles.
std::shared_ptr<Mesh> LoadGltfMesh(const std::filesystem::path& file);

}  // namespace zen
