// Material values by property name and property-block overrides.
#include "engine/render/material.h"

namespace zen {

// Stores material values under shader property names and resolves them against an optional
// property block. Four names lead to dedicated members; the rest go into extra_, itself a property
// block, so materials and overrides share the same tables. A Resolve call asks the block first and
// falls back to the material's getter, which in turn falls back to zero or null for an unknown
// name.
ZEN_REGISTER(Material, "Material") {
  t.Field("color", &Material::color);
  t.Field("emission", &Material::emission);
  t.Field("texture", &Material::texture);
  t.Field("textureST", &Material::textureST);
  t.Field("lit", &Material::lit);
  t.Field("transparent", &Material::transparent);
  t.Field("doubleSided", &Material::doubleSided);
}

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& v) {
  // Stored as a plain vector, so a value set as a colour can be read back with GetVector under the
  // same name, and the later of two sets wins.
  vectors_[std::string(name)] = v.ToVec4();
}
void MaterialPropertyBlock::SetVector(std::string_view name, const Vec4& v) { vectors_[std::string(name)] = v; }
void MaterialPropertyBlock::SetFloat(std::string_view name, float v) { floats_[std::string(name)] = v; }
void MaterialPropertyBlock::SetTexture(std::string_view name, std::shared_ptr<Texture> v) {
  textures_[std::string(name)] = std::move(v);
}
std::optional<Color> MaterialPropertyBlock::GetColor(std::string_view name) const {
  auto it = vectors_.find(name);
  if (it == vectors_.end()) return std::nullopt;
  return Color::FromVec4(it->second);
}
std::optional<Vec4> MaterialPropertyBlock::GetVector(std::string_view name) const {
  auto it = vectors_.find(name);
  if (it == vectors_.end()) return std::nullopt;
  return it->second;
}
std::optional<float> MaterialPropertyBlock::GetFloat(std::string_view name) const {
  auto it = floats_.find(name);
  if (it == floats_.end()) return std::nullopt;
  return it->second;
}
std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  // A name that was never set and one set to a null texture look the same to the caller.
  return it == textures_.end() ? nullptr : it->second;
}
bool MaterialPropertyBlock::isEmpty() const { return vectors_.empty() && floats_.empty() && textures_.empty(); }
void MaterialPropertyBlock::Clear() {
  vectors_.clear();
  floats_.clear();
  textures_.clear();
}
bool operator==(const MaterialPropertyBlock& a, const MaterialPropertyBlock& b) {
  // Textures compare by pointer: two separate textures with equal pixels make the blocks unequal.
  return a.vectors_ == b.vectors_ && a.floats_ == b.floats_ && a.textures_ == b.textures_;
}

void Material::SetColor(std::string_view name, const Color& v) {
  if (name == "_Color")
    color = v;
  else if (name == "_EmissionColor")
    emission = v;
  else
    extra_.SetColor(name, v);
}
Color Material::GetColor(std::string_view name) const {
  if (name == "_Color") return color;
  if (name == "_EmissionColor") return emission;
  return extra_.GetColor(name).value_or(Color(0, 0, 0, 0));
}
void Material::SetVector(std::string_view name, const Vec4& v) {
  if (name == "_MainTex_ST")
    textureST = v;
  else if (name == "_Color" || name == "_EmissionColor")
    SetColor(name, Color::FromVec4(v));
  else
    extra_.SetVector(name, v);
}
Vec4 Material::GetVector(std::string_view name) const {
  if (name == "_MainTex_ST") return textureST;
  if (name == "_Color" || name == "_EmissionColor") return GetColor(name).ToVec4();
  return extra_.GetVector(name).value_or(Vec4(0));
}
void Material::SetFloat(std::string_view name, float v) { extra_.SetFloat(name, v); }
float Material::GetFloat(std::string_view name) const { return extra_.GetFloat(name).value_or(0.0f); }
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> v) {
  // Kept apart from the authored texture field, which stays unchanged. Setting null here therefore
  // brings the authored texture back rather than leaving the material untextured.
  if (name == "_MainTex")
    runtimeTexture_ = std::move(v);
  else
    extra_.SetTexture(name, std::move(v));
}
std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
  if (name == "_MainTex") return runtimeTexture_ ? runtimeTexture_ : std::shared_ptr<Texture>(texture);
  return extra_.GetTexture(name);
}
bool Material::HasProperty(std::string_view name) const {
  // The four built-in names count as present even when no texture is set. For other names a stored
  // zero counts, but a stored null texture does not.
  return name == "_Color" || name == "_EmissionColor" || name == "_MainTex" || name == "_MainTex_ST" ||
         extra_.GetVector(name) || extra_.GetFloat(name) || extra_.GetTexture(name);
}

Color Material::ResolveColor(std::string_view name, const MaterialPropertyBlock* block) const {
  // A block keeps all names in its own tables, "_Color" included, so the lookup needs no special
  // cases.
  if (block)
    if (auto c = block->GetColor(name)) return *c;
  return GetColor(name);
}
Vec4 Material::ResolveVector(std::string_view name, const MaterialPropertyBlock* block) const {
  if (block)
    if (auto v = block->GetVector(name)) return *v;
  return GetVector(name);
}
float Material::ResolveFloat(std::string_view name, const MaterialPropertyBlock* block) const {
  if (block)
    if (auto f = block->GetFloat(name)) return *f;
  return GetFloat(name);
}
std::shared_ptr<Texture> Material::ResolveTexture(std::string_view name, const MaterialPropertyBlock* block) const {
  // A null texture in the block does not override: the material's own texture is used, so a block
  // cannot switch texturing off.
  if (block)
    if (auto t = block->GetTexture(name)) return t;
  return GetTexture(name);
}

std::shared_ptr<Material> Material::Default() {
  // One instance is shared by all callers, so changing it changes everything drawn with it.
  static auto m = std::make_shared<Material>();
  return m;
}

}  // namespace zen
