// Materials and per-renderer property blocks. A material has a colour ("_Color"), an
// emission colour ("_EmissionColor"), an optional texture ("_MainTex") with its tiling and
// offset ("_MainTex_ST" = scale x, y, offset x, y) and further named values for custom use.
// A property block set on one renderer overrides the material's values of the same names
// for that renderer only, without copying the material.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/data_asset.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace zen {

class MaterialPropertyBlock {
 public:
  void SetColor(std::string_view name, const Color& value);
  void SetVector(std::string_view name, const Vec4& value);
  void SetFloat(std::string_view name, float value);
  void SetTexture(std::string_view name, std::shared_ptr<Texture> value);
  std::optional<Color> GetColor(std::string_view name) const;
  std::optional<Vec4> GetVector(std::string_view name) const;
  std::optional<float> GetFloat(std::string_view name) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  bool isEmpty() const;
  void Clear();
  friend bool operator==(const MaterialPropertyBlock&, const MaterialPropertyBlock&);

 private:
  // Colours and vectors share one table, as shader properties do.
  std::map<std::string, Vec4, std::less<>> vectors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

class Material final : public DataAsset {
  ZEN_OBJECT(Material, DataAsset)
 public:
  Color color{1, 1, 1, 1};
  Color emission{0, 0, 0, 1};
  std::shared_ptr<Texture2D> texture;  // authored by resource path
  Vec4 textureST{1, 1, 0, 0};
  bool lit = true;           // false: colour and texture only, no lighting
  bool transparent = false;  // alpha-blended, drawn after the opaque objects of a camera
  bool doubleSided = false;

  // Named values; "_Color", "_EmissionColor", "_MainTex_ST" and "_MainTex" address the
  // fields above, other names a table of their own.
  void SetColor(std::string_view name, const Color& value);
  Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, const Vec4& value);
  Vec4 GetVector(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> value);
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  bool HasProperty(std::string_view name) const;

  // The material's value overridden by `block` when it has one of that name.
  Color ResolveColor(std::string_view name, const MaterialPropertyBlock* block) const;
  Vec4 ResolveVector(std::string_view name, const MaterialPropertyBlock* block) const;
  float ResolveFloat(std::string_view name, const MaterialPropertyBlock* block) const;
  std::shared_ptr<Texture> ResolveTexture(std::string_view name, const MaterialPropertyBlock* block) const;

  // The white lit material used by renderers without one.
  static std::shared_ptr<Material> Default();

 private:
  std::shared_ptr<Texture> runtimeTexture_;  // set in code (a render texture, say)
  MaterialPropertyBlock extra_;
};

}  // namespace zen
