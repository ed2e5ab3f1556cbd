// MeshFilter, MeshRenderer and PlanetGenerator.
#include "engine/render/renderer.h"

#include "engine/core/scene_object.h"
#include "engine/render/render_system.h"

namespace zen {

ZEN_REGISTER(MeshFilter, "MeshFilter") {
  t.Field("mesh", &MeshFilter::mesh);
  t.Field("primitive", &MeshFilter::primitive);
}

ZEN_REGISTER(MeshRenderer, "MeshRenderer") {
  t.Field("material", &MeshRenderer::material);
  t.Field("color", &MeshRenderer::color);
  t.Field("emission", &MeshRenderer::emission);
  t.Field("lit", &MeshRenderer::lit);
}

ZEN_REGISTER(PlanetGenerator, "PlanetGenerator") {
  // The ranges GeneratePlanet accepts (mesh.h).
  t.Field("seed", &PlanetGenerator::seed);
  t.Field("radius", &PlanetGenerator::radius).Range(PlanetSettings::kMinRadius, PlanetSettings::kMaxRadius);
  t.Field("amplitude", &PlanetGenerator::amplitude).Range(0, PlanetSettings::kMaxAmplitude);
  t.Field("frequency", &PlanetGenerator::frequency).Range(0, PlanetSettings::kMaxFrequency);
  t.Field("octaves", &PlanetGenerator::octaves).Range(1, PlanetSettings::kMaxOctaves);
  t.Field("subdivisions", &PlanetGenerator::subdivisions).Range(0, PlanetSettings::kMaxSubdivisions);
  t.Field("palette", &PlanetGenerator::palette);
  t.Field("seaLevel", &PlanetGenerator::seaLevel);
  t.Field("ridged", &PlanetGenerator::ridged);
  t.Field("craters", &PlanetGenerator::craters);
  t.Field("bands", &PlanetGenerator::bands);
  t.Field("ringInner", &PlanetGenerator::ringInner);
  t.Field("ringOuter", &PlanetGenerator::ringOuter);
  t.Field("ringPalette", &PlanetGenerator::ringPalette);
}

// Looks the primitive up by name on each call; meshInUse keeps the result instead.
std::shared_ptr<Mesh> MeshFilter::sharedMesh() const {
  if (mesh) return mesh;
  if (!primitive.empty()) return PrimitiveByName(primitive);
  return nullptr;
}

// The name is remembered along with the result, even a null one, so the lookup repeats only when
// `primitive` changes. The returned pointer is owned by this filter and must not be kept across a
// change of `mesh` or `primitive`.
Mesh* MeshFilter::meshInUse() const {
  if (mesh) return mesh.get();
  if (primitive.empty()) return nullptr;
  if (primitive != primitiveName_) {
    primitiveMesh_ = PrimitiveByName(primitive);
    primitiveName_ = primitive;
  }
  return primitiveMesh_.get();
}

// OnDisable clears `world_`, so this acts only on a renderer destroyed while still listed;
// otherwise the world would keep a dangling pointer.
MeshRenderer::~MeshRenderer() {
  if (world_) world_->RemoveRenderer(*this);
}

// A non-null `world_` doubles as the mark of being listed, so a repeated call cannot add the
// renderer twice.
void MeshRenderer::OnEnable() {
  if (world_) return;
  world_ = &RenderWorld::Of(*gameObject().engine());
  world_->AddRenderer(*this);
}

void MeshRenderer::OnDisable() {
  if (!world_) return;
  world_->RemoveRenderer(*this);
  world_ = nullptr;
}

// The layer is recorded at filing time and wrapped to the 32 lists, so layer 33 would go into list
// 1.
void RenderWorld::AddRenderer(MeshRenderer& r) {
  r.filedLayer_ = r.gameObject().layer() & 31;
  renderersByLayer[r.filedLayer_].push_back(&r);
}

// Uses the recorded layer, since the object's current one may have changed after filing.
void RenderWorld::RemoveRenderer(MeshRenderer& r) { std::erase(renderersByLayer[r.filedLayer_], &r); }

// An unchanged counter means there is nothing to move and the scan is skipped. Moved renderers are
// collected first and filed after the walk, because adding to a list while it is being erased from
// would invalidate the iteration. They join the end of their new list.
void RenderWorld::RefileRenderers(uint64_t layerChanges) {
  if (layerChanges == layerChangesSeen_) return;
  layerChangesSeen_ = layerChanges;
  std::vector<MeshRenderer*> moved;
  for (auto& list : renderersByLayer)
    std::erase_if(list, [&](MeshRenderer* r) {
      if ((r->gameObject().layer() & 31) == r->filedLayer_) return false;
      moved.push_back(r);
      return true;
    });
  for (MeshRenderer* r : moved) AddRenderer(*r);
}

// An empty block clears the flag, after which propertyBlock() returns null.
void MeshRenderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
  block_ = block;
  hasBlock_ = !block.isEmpty();
}

void MeshRenderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
  out = hasBlock_ ? block_ : MaterialPropertyBlock();
}

const Material& MeshRenderer::sharedMaterial() const {
  if (material) return *material;
  // Inline fields may change at any time; keep the inline material in step with them.
  if (!inline_) inline_ = std::make_shared<Material>();
  inline_->color = color;
  inline_->emission = emission;
  inline_->lit = lit;
  inline_->transparent = color.a < 1.0f;
  return *inline_;
}

Color MeshRenderer::EffectiveColor(std::string_view name) const {
  return sharedMaterial().ResolveColor(name, propertyBlock());
}

void PlanetGenerator::Generate() {
  PlanetSettings s;
  // A negative seed wraps to unsigned, -1 becoming 4294967295, so it still selects a fixed planet.
  s.seed = static_cast<uint32_t>(seed);
  s.radius = radius;
  s.amplitude = amplitude;
  s.frequency = frequency;
  s.octaves = octaves;
  s.subdivisions = subdivisions;
  s.palette = palette;
  s.seaLevel = seaLevel;
  s.ridged = ridged;
  s.craters = craters;
  s.bands = bands;
  s.ringInner = ringInner;
  s.ringOuter = ringOuter;
  s.ringPalette = ringPalette;
  auto* filter = gameObject().GetComponent<MeshFilter>();
  if (!filter) filter = gameObject().AddComponent<MeshFilter>();
  // Setting `mesh` takes precedence over any `primitive` named on the same filter.
  filter->mesh = GeneratePlanet(s);
}

void PlanetGenerator::OnCreate() { Generate(); }

// The current `subdivisions` is passed along with the stored mesh, so after changing it Generate
// must run before this is called again.
float PlanetGenerator::GroundRadius(const Vec3& localDirection) const {
  auto* filter = gameObject().GetComponent<MeshFilter>();
  return filter && filter->mesh ? PlanetGroundRadius(*filter->mesh, subdivisions, localDirection) : 0.0f;
}

}  // namespace zen
