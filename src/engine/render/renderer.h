// Components that put meshes on screen: MeshFilter (which mesh: an asset, a primitive by
// name, or a generated planet), MeshRenderer (with which materials and property block),
// and PlanetGenerator (fills the MeshFilter of its object from a seed and a palette).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace zen {

class RenderWorld;

class MeshFilter final : public Component {
  ZEN_OBJECT(MeshFilter, Component)
 public:
  std::shared_ptr<Mesh> mesh;  // authored by resource path (a .gltf/.glb file)
  std::string primitive;       // authored: "Sphere", "Box", ... used when `mesh` is empty

  // The mesh in use: `mesh`, else the named primitive, else null.
  std::shared_ptr<Mesh> sharedMesh() const;
  // The same without sharing ownership (for the per-frame walks).
  Mesh* meshInUse() const;

 private:
  mutable std::shared_ptr<Mesh> primitiveMesh_;  // the primitive of `primitiveName_`
  mutable std::string primitiveName_;
};

class MeshRenderer final : public Component {
  ZEN_OBJECT(MeshRenderer, Component)
 public:
  ~MeshRenderer() override;
  std::shared_ptr<Material> material;  // authored by resource path; null: Material::Default()
  // Authored inline alternative to a material asset: used when `material` is empty.
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  bool lit = true;

  // A copy of `block` overrides the material for this renderer; an empty block removes it.
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  // Copies the current overrides into `out` (empty when none were set).
  void GetPropertyBlock(MaterialPropertyBlock& out) const;
  const MaterialPropertyBlock* propertyBlock() const { return hasBlock_ ? &block_ : nullptr; }
  // The material drawn: `material`, else the inline one built from the fields above.
  const Material& sharedMaterial() const;
  // The colour "_Color" as drawn: the block's value or the material's.
  Color EffectiveColor(std::string_view name = "_Color") const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderWorld;
  MaterialPropertyBlock block_;
  bool hasBlock_ = false;
  mutable std::shared_ptr<Material> inline_;
  RenderWorld* world_ = nullptr;
  int filedLayer_ = 0;  // the layer list of the render world that holds this renderer
};

class PlanetGenerator final : public Component {
  ZEN_OBJECT(PlanetGenerator, Component)
 public:
  int seed = 1;
  float radius = 1.0f;
  float amplitude = 0.08f;
  float frequency = 1.6f;
  int octaves = 4;
  int subdivisions = 4;
  std::vector<Color> palette;
  float seaLevel = 0.0f;
  bool ridged = false;
  int craters = 0;
  float bands = 0.0f;
  float ringInner = 0.0f, ringOuter = 0.0f;
  std::vector<Color> ringPalette;

  // Generates the mesh into this object's MeshFilter (adding one when missing).
  void Generate();
  // The generated ground's distance from the centre along `localDirection` (unscaled, in
  // this object's space); zero before the mesh is generated.
  float GroundRadius(const Vec3& localDirection) const;
  void OnCreate() override;
};

}  // namespace zen
