// Per-renderer property instancing: SetInstancingBehaviour gives the renderers of one scene
// object their own shader property values (colours, vectors, floats) through per-renderer
// property blocks, each value taken from the setting's selected value, a profile of a
// profile database, or a random draw. Shader property descriptions come from per-shader
// presets kept in the registry PerShaderPropSettingsDB.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "toolbox/profiles.h"
#include "toolbox/registry.h"

class SetInstancingBehaviour;

namespace toolbox {
enum class eShaderPropertyType : int32_t { Color = 0, Vector4 = 1, Float = 2, Range = 3, TexEnv = 4, Vector2 = 5 };

// One shader property.
struct PropertySettings {
  ZEN_RECORD(PropertySettings)
 public:
  bool InstancingProperty = false;  // set per renderer; when false the property is left alone
  std::string name;                 // the shader property's name in the block
  int32_t cachID = 0;               // cached id; not read at run time
  eShaderPropertyType propType = eShaderPropertyType::Color;
};
}  // namespace toolbox

// The instanced properties of one shader.
class PerShaderPropSettings : public zen::DataAsset {
  ZEN_OBJECT(PerShaderPropSettings, zen::DataAsset)
 public:
  using eShaderPropertyType = toolbox::eShaderPropertyType;

  class Settings : public SaveAsCopyPaste {
    ZEN_RECORD_DERIVED(Settings, SaveAsCopyPaste)
   public:
    static inline const std::string SaveFieldName = "Options";
    static inline const std::string SaveType = "PerShaderPropSettings";
    std::vector<toolbox::PropertySettings> Properties;
  };

  AssetPath shader;  // the shader's asset; authoring only
  std::string shaderName;
  Settings Options;

  // Authoring hooks; nothing at run time.
  void DrawDB() {}
  void FillRefs() {}
};

// The registry of shader presets.
class PerShaderPropSettingsDB : public ScriptableDB<PerShaderPropSettingsDB> {
  ZEN_OBJECT(PerShaderPropSettingsDB, ScriptableDB<PerShaderPropSettingsDB>)
 public:
  static constexpr int Load = 1;
  std::vector<std::shared_ptr<PerShaderPropSettings>> PresetsSO;
  std::map<std::string, std::shared_ptr<PerShaderPropSettings>> PresetsDict;  // built on enable

  // Builds PresetsDict (the first preset of a name wins), then publishes Instance. A missing
  // preset or one without a name is a content error.
  void OnEnable() override;
  void FillRefs() {}
};

// One renderer of the scene object and its block.
class PerRendPropSettings {
  ZEN_RECORD(PerRendPropSettings)
 public:
  using PropertySettings = toolbox::PropertySettings;

  std::shared_ptr<PerShaderPropSettings> ShaderOptions;
  zen::Ref<zen::MeshRenderer> mRenderer;
  bool SameAsPrevious = false;  // receives the block of the renderer before it
  bool Skip = false;            // neither filled nor given a block

  PerRendPropSettings() = default;
  // A block holding the renderer's current overrides.
  PerRendPropSettings(zen::MeshRenderer* rend, std::shared_ptr<PerShaderPropSettings> shaderOptions);

  // The renderer's block, created empty on first use.
  zen::MaterialPropertyBlock& PropBlock();

 private:
  std::shared_ptr<zen::MaterialPropertyBlock> propBlock;
};

// One property setting: which property of which renderer, and where its value comes from.
class SetInstancingBase : public CopyPaste {
  ZEN_RECORD_DERIVED(SetInstancingBase, CopyPaste)
 public:
  enum class selectType : int32_t { Selected = 0, Profile = 1, RandomValue = 2 };
  static constexpr int kColorCustom = static_cast<int>(ColorProfileID::Custom);
  static constexpr int kOtherCustom = -1;

  zen::Ref<SetInstancingBehaviour> Handler;  // while missing, nothing is applied
  toolbox::PropertySettings PropSettings;
  std::string myTag;  // "FrontLights", "BrakeLights", "Color" or "ColorSecondary"
  int32_t RendOptionsIndex = 0;
  int32_t RandomSeed = 0;   // group of the seeded table
  int32_t RandomIndex = 0;  // running draw index
  bool Show = false, ShowRefs = false, EditSettings = false, EditProfile = false;
  int32_t SubProfile = 0;
  zen::Color SelectedColor{1, 1, 1, 1};
  zen::Vec4 SelectedV4{0};
  zen::Vec2 SelectedV2{0};
  float SelectedFloat = 0;

  SetInstancingBase() = default;
  // The setting's own deep copy of the shader's property; `propOpts` is not used.
  SetInstancingBase(const PerRendPropSettings* propOpts, const toolbox::PropertySettings& newSettingsFromShader, int i);
  virtual ~SetInstancingBase() = default;

  void FillRefs(SetInstancingBehaviour* handler, const std::vector<zen::MeshRenderer*>& allRendList = {},
                zen::MeshRenderer* myRend = nullptr, bool undoDirty = false);
  // Applies the setting when its property is instanced.
  void SetValue(zen::MaterialPropertyBlock& propBlock, bool editor = false);
  virtual void SetValueInternal(zen::MaterialPropertyBlock& propBlock, bool editor = false);
  void SetColor(zen::MaterialPropertyBlock& propBlock, bool editor = false);
  void SetV4(zen::MaterialPropertyBlock& propBlock, bool editor = false);
  void SetFloat(zen::MaterialPropertyBlock& propBlock, bool editor = false);
  void SetV2(zen::MaterialPropertyBlock& propBlock, bool editor = false);
  void ResetRandomIndex() { RandomIndex = 0; }

  selectType mode() const { return myType; }
  void SetMode(selectType type) { myType = type; }
  bool randomFromProfile() const { return RandomFromProfile; }
  void SetRandomFromProfile(bool value) { RandomFromProfile = value; }
  int profile() const { return Profile; }
  void SetProfile(int id) { Profile = id; }
  void SetCustomProfile(std::shared_ptr<zen::DataAsset> p) { CustomProfile = std::move(p); }

 protected:
  selectType myType = selectType::Selected;
  bool RandomFromProfile = false;

 private:
  friend struct InstancingAccess;
  int32_t Profile = 0;
  std::shared_ptr<zen::DataAsset> CustomProfile;

  // Draws `n` components from the seeded table, advancing RandomIndex before each.
  template <int N>
  void DrawSeeded(float* out);
  // Profile mode: the directly given profile or the database's, and the entry chosen from
  // it into `selected` (left unchanged without a profile or past its end).
  template <class P, class D, class V>
  void ChooseFromProfile(int customId, V& selected);
};

class SetInstancingBehaviour : public zen::Behaviour {
  ZEN_OBJECT(SetInstancingBehaviour, zen::Behaviour)
 public:
  using selectType = SetInstancingBase::selectType;
  enum class targetTag : int32_t { FrontLights = 0, BrakeLights = 1, Color = 2, ColorSecondary = 3 };

  std::vector<PerRendPropSettings> Options;  // one per renderer
  std::vector<SetInstancingBase> Settings;   // settings of one renderer stand together

  // Restarts every RandomIndex and applies all settings.
  void OnStart() override;
  // Applies all settings and hands the blocks to the renderers.
  void SetValue(bool editor = false);
  // The switch: settings whose group head carries `targetType` select profile entry 1
  // (value true) or 0, and are applied; then the blocks are handed out.
  void SetValue(const std::string& targetType, bool value);
  void SetValue(targetTag targetType, bool value);
  static const char* TagName(targetTag tag);
  void DrawDB() {}

 private:
  template <class Apply>
  void ForEachApplicable(Apply&& apply);
  void HandOutBlocks();
};
