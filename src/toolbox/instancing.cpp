// Per-renderer property instancing: choosing values and handing out the blocks.
#include "toolbox/instancing.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/random.h"
#include "toolbox/random.h"
#include "toolbox/reflection.h"

namespace {

// Hue, saturation and value in [0, 1] to an opaque colour.
zen::Color HsvToRgb(float h, float s, float v) {
  // The hue is spread over six sectors, and fmod brings hue 1 back to sector 0, so it gives the
  // same red as hue 0. Hue 0.5 gives hh 3, thus sector 3 with f 0.
  float hh = std::fmod(h * 6.0f, 6.0f);
  int sector = static_cast<int>(hh);
  float f = hh - static_cast<float>(sector);
  // p is the lowest channel level, q falls across the sector and t rises. With s and v at 1, hue
  // 0.5 gives p 0 and q 1, so case 3 returns (0, 1, 1), cyan.
  float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (sector) {
    case 0: return {v, t, p, 1};
    case 1: return {q, v, p, 1};
    case 2: return {p, v, t, 1};
    case 3: return {p, q, v, 1};
    case 4: return {t, p, v, 1};
    // For hues in range this is sector 5, from magenta back to red.
    default: return {v, p, q, 1};
  }
}

}  // namespace

// ---- registry of presets ---------------------------------------------------------------------
// The loader puts the file's name in front.
void PerShaderPropSettingsDB::OnEnable() {
  // Built in a local map so that a bad preset throws before PresetsDict is touched.
  std::map<std::string, std::shared_ptr<PerShaderPropSettings>> dict;
  for (size_t i = 0; i < PresetsSO.size(); ++i) {
    // Throws on every call, so the checks below need no return before the preset is dereferenced.
    auto fail = [&](const char* what) {
      throw zen::ContentError("object '" + GetType().name + "', field 'PresetsSO[" + std::to_string(i) + "]': " + what);
    };
    const auto& preset = PresetsSO[i];
    if (!preset) fail("the preset is missing");
    if (preset->shaderName.empty()) fail("the preset has no shader name");
    dict.emplace(preset->shaderName, preset);  // keeps the first of a name
  }
  PresetsDict = std::move(dict);
  // Called last, because the base publishes the registry and readers should find the dictionary
  // already filled.
  ScriptableDB<PerShaderPropSettingsDB>::OnEnable();
}

// ---- one renderer ----------------------------------------------------------------------------
PerRendPropSettings::PerRendPropSettings(zen::MeshRenderer* rend, std::shared_ptr<PerShaderPropSettings> shaderOptions)
    : ShaderOptions(std::move(shaderOptions)),
      mRenderer(rend),
      propBlock(std::make_shared<zen::MaterialPropertyBlock>()) {
  // Starting from the renderer's current overrides keeps them when the block is handed back later.
  // Without a renderer the block stays empty.
  if (rend) rend->GetPropertyBlock(*propBlock);
}

zen::MaterialPropertyBlock& PerRendPropSettings::PropBlock() {
  // A default-constructed record has no block, so it is made on demand. Callers can rely on
  // getting a reference to a live block.
  if (!propBlock) propBlock = std::make_shared<zen::MaterialPropertyBlock>();
  return *propBlock;
}

// ---- one setting -----------------------------------------------------------------------------
SetInstancingBase::SetInstancingBase(const PerRendPropSettings*, const toolbox::PropertySettings& newSettingsFromShader,
                                     int i)
    : PropSettings(CloneHelper::Clone(newSettingsFromShader)), RendOptionsIndex(i) {}

void SetInstancingBase::FillRefs(SetInstancingBehaviour* handler, const std::vector<zen::MeshRenderer*>&,
                                 zen::MeshRenderer*, bool) {
  // The first live handler is kept. A later call replaces it only once that handler is gone.
  if (!Handler) Handler = zen::Ref<SetInstancingBehaviour>(handler);
}

void SetInstancingBase::SetValue(zen::MaterialPropertyBlock& propBlock, bool editor) {
  // A property that is not instanced leaves the block untouched and also draws no random number.
  if (PropSettings.InstancingProperty) SetValueInternal(propBlock, editor);
}

void SetInstancingBase::SetValueInternal(zen::MaterialPropertyBlock& propBlock, bool editor) {
  if (!Handler) return;
  using T = toolbox::eShaderPropertyType;
  // Float and Range share one path, and a texture property writes nothing. A number outside the
  // enumeration, as could come from stored data, matches no case and reaches the throw below.
  switch (PropSettings.propType) {
    case T::Color: SetColor(propBlock, editor); return;
    case T::Vector4: SetV4(propBlock, editor); return;
    case T::Float:
    case T::Range: SetFloat(propBlock, editor); return;
    case T::TexEnv: return;
    case T::Vector2: SetV2(propBlock, editor); return;
  }
  throw std::out_of_range("property '" + PropSettings.name + "' has the unknown kind " +
                          std::to_string(static_cast<int>(PropSettings.propType)));
}

// Seeded components: entry (RandomSeed, RandomIndex) of the table, a number in (0, 1), so
// every component repeats for the same group and index.
template <int N>
void SetInstancingBase::DrawSeeded(float* out) {
  for (int i = 0; i < N; ++i) {
    // The index moves before the draw, so the first entry used after a reset is 1. A
    // four-component value takes entries 1 to 4, and the next draw of the same setting takes 5 to
    // 8.
    ++RandomIndex;
    out[i] = RandomExtensions::RoomRandom01(RandomSeed, RandomIndex);
  }
}

template <class P, class D, class V>
void SetInstancingBase::ChooseFromProfile(int customId, V& selected) {
  // The directly given profile must be of this family, whichever id is selected.
  P* custom = CustomProfile ? dynamic_cast<P*>(CustomProfile.get()) : nullptr;
  if (CustomProfile && !custom)
    throw InvalidCastError("the custom profile of '" + PropSettings.name + "' is a " + CustomProfile->GetType().name +
                           ", not a " + P::StaticType().name);
  // The shared pointer holds the database's profile for the rest of the method, while the raw
  // profile pointer and the values reference are in use.
  std::shared_ptr<P> looked = Profile == customId ? nullptr : D::GetProfile(Profile);
  const P* profile = Profile == customId ? custom : looked.get();
  // Without a profile, selected keeps its earlier value, and the calling setter still writes that
  // value to the block.
  if (!profile) return;
  const auto& values = profile->DB();
  const int count = static_cast<int>(values.size());
  // The pick is stored in SubProfile and replaces what was there, including an entry set by the
  // tag switch. It comes from the general generator, so RandomSeed does not make it repeatable;
  // RandomIndex merely counts the draw.
  if (RandomFromProfile) {
    ++RandomIndex;
    SubProfile = zen::Random::Range(0, count);
  }
  if (SubProfile < 0)
    throw std::out_of_range("sub-profile " + std::to_string(SubProfile) + " of '" + PropSettings.name + "'");
  // With three entries, SubProfile 2 takes the last one, while 3 leaves the selected value
  // unchanged. Only a negative number is an error.
  if (SubProfile < count) selected = values[static_cast<size_t>(SubProfile)];
}

void SetInstancingBase::SetColor(zen::MaterialPropertyBlock& propBlock, bool editor) {
  // In editor mode nothing is chosen, so the stored colour is written as it stands and no random
  // state changes. The other three setters follow the same pattern.
  if (!editor) {
    if (myType == selectType::RandomValue) {
      // Random colours use the general generator, not the seeded table, so RandomSeed and
      // RandomIndex play no part in them.
      float h = zen::Random::Range(0.0f, 1.0f), s = zen::Random::Range(0.0f, 1.0f), v = zen::Random::Range(0.0f, 1.0f);
      SelectedColor = HsvToRgb(h, s, v);
    } else if (myType == selectType::Profile) {
      ChooseFromProfile<ColorProfile, ColorDB>(kColorCustom, SelectedColor);
    }
  }
  // Reached in every mode. The chosen colour stays in SelectedColor, so a later editor pass writes
  // the same one again.
  propBlock.SetColor(PropSettings.name, SelectedColor);
}

void SetInstancingBase::SetV4(zen::MaterialPropertyBlock& propBlock, bool editor) {
  if (!editor) {
    if (myType == selectType::RandomValue) {
      float c[4];
      DrawSeeded<4>(c);
      SelectedV4 = zen::Vec4(c[0], c[1], c[2], c[3]);
    } else if (myType == selectType::Profile) {
      // The custom id here is -1, whereas colours use the Custom value of their own id
      // enumeration. Passing the wrong one would send the custom choice to the database lookup.
      ChooseFromProfile<ProfileV4, Vector4DB>(kOtherCustom, SelectedV4);
    }
  }
  propBlock.SetVector(PropSettings.name, SelectedV4);
}

void SetInstancingBase::SetFloat(zen::MaterialPropertyBlock& propBlock, bool editor) {
  if (!editor) {
    if (myType == selectType::RandomValue) {
      // The float serves as an array of one, so one draw moves RandomIndex by one.
      DrawSeeded<1>(&SelectedFloat);
    } else if (myType == selectType::Profile) {
      ChooseFromProfile<FloatProfile, FloatDB>(kOtherCustom, SelectedFloat);
    }
  }
  propBlock.SetFloat(PropSettings.name, SelectedFloat);
}

void SetInstancingBase::SetV2(zen::MaterialPropertyBlock& propBlock, bool editor) {
  if (!editor) {
    if (myType == selectType::RandomValue) {
      float c[2];
      DrawSeeded<2>(c);
      SelectedV2 = zen::Vec2(c[0], c[1]);
    } else if (myType == selectType::Profile) {
      ChooseFromProfile<ProfileV2, Vector2DB>(kOtherCustom, SelectedV2);
    }
  }
  // The block is given a four-component vector, so the pair goes into x and y, and z and w are
  // zero.
  propBlock.SetVector(PropSettings.name, zen::Vec4(SelectedV2.x, SelectedV2.y, 0, 0));
}

// ---- the behaviour ---------------------------------------------------------------------------
void SetInstancingBehaviour::OnStart() {
  // RandomIndex is a registered field and may arrive with an old count. Resetting it before the
  // values are applied makes the seeded draws start from the same table entry at each start.
  for (auto& s : Settings) s.ResetRandomIndex();
  SetValue(false);
}

// Walks the settings group by group (a run of settings filling one renderer; its first is
// the head) and calls `apply(setting, head, block)` for those of renderers not skipped.
template <class Apply>
void SetInstancingBehaviour::ForEachApplicable(Apply&& apply) {
  size_t head = 0;
  for (size_t i = 0; i < Settings.size(); ++i) {
    // A new group begins whenever the index differs from the one before. Indices 0, 0, 1, 1, 0
    // give heads 0, 0, 2, 2, 4, so the last setting forms a group of its own although it fills
    // renderer 0 again.
    if (i > 0 && Settings[i].RendOptionsIndex != Settings[i - 1].RendOptionsIndex) head = i;
    const int index = Settings[i].RendOptionsIndex;
    // Checked even for settings that the caller would ignore. Settings before the bad one have
    // already been applied when this throws.
    if (index < 0 || static_cast<size_t>(index) >= Options.size())
      throw std::out_of_range("setting " + std::to_string(i) + " fills renderer " + std::to_string(index) + " of " +
                              std::to_string(Options.size()));
    PerRendPropSettings& option = Options[static_cast<size_t>(index)];
    if (!option.Skip) apply(Settings[i], Settings[head], option.PropBlock());
  }
}

void SetInstancingBehaviour::HandOutBlocks() {
  // The next line needs a first option, so a behaviour with no options throws here, also when
  // started through OnStart.
  if (Options.empty()) throw std::out_of_range("no renderer options to hand blocks to");
  zen::MaterialPropertyBlock* current = &Options[0].PropBlock();
  for (auto& option : Options) {
    // A skipped option does not change current. If A has its own block, B is SameAsPrevious, C is
    // skipped and D is SameAsPrevious, then A, B and D all receive A's block.
    if (option.Skip || !option.mRenderer) continue;
    if (!option.SameAsPrevious) current = &option.PropBlock();
    option.mRenderer->SetPropertyBlock(*current);
  }
}

void SetInstancingBehaviour::SetValue(bool editor) {
  ForEachApplicable([editor](SetInstancingBase& s, const SetInstancingBase& head, zen::MaterialPropertyBlock& block) {
    // The head's flag switches the whole group on or off, and SetValue then checks the setting's
    // own flag. Both must be true for a value to be written.
    if (head.PropSettings.InstancingProperty) s.SetValue(block, editor);
  });
  // Handing out comes after all blocks are filled, since one block may serve several renderers.
  HandOutBlocks();
}

void SetInstancingBehaviour::SetValue(const std::string& targetType, bool value) {
  ForEachApplicable([&](SetInstancingBase& s, const SetInstancingBase& head, zen::MaterialPropertyBlock& block) {
    // Only the head's tag is compared; tags on the later settings of a group have no effect.
    if (!head.PropSettings.InstancingProperty || head.myTag != targetType) return;
    // The entry matters only in Profile mode. A setting in Selected mode writes its stored value
    // again, and one in RandomValue mode draws a new value.
    s.SubProfile = value ? 1 : 0;
    s.SetValue(block, false);
  });
  HandOutBlocks();
}

const char* SetInstancingBehaviour::TagName(targetTag tag) {
  // These strings must match the myTag values exactly, because the switch compares them as text.
  switch (tag) {
    case targetTag::FrontLights: return "FrontLights";
    case targetTag::BrakeLights: return "BrakeLights";
    case targetTag::Color: return "Color";
    case targetTag::ColorSecondary: return "ColorSecondary";
  }
  return "";
}

void SetInstancingBehaviour::SetValue(targetTag targetType, bool value) {
  SetValue(std::string(TagName(targetType)), value);
}

// ---- registration ----------------------------------------------------------------------------
struct InstancingAccess {
  // SetInstancingBase names this struct as a friend, which lets it form pointers to the private
  // Profile and CustomProfile. The registration of that type therefore only forwards to here.
  static void Setting(zen::TypeBuilder<SetInstancingBase>& t) {
    t.Field("Handler", &SetInstancingBase::Handler);
    t.Field("PropSettings", &SetInstancingBase::PropSettings);
    t.Field("myTag", &SetInstancingBase::myTag);
    t.Field("RendOptionsIndex", &SetInstancingBase::RendOptionsIndex);
    t.Field("RandomSeed", &SetInstancingBase::RandomSeed);
    t.Field("RandomIndex", &SetInstancingBase::RandomIndex);
    t.Field("Show", &SetInstancingBase::Show);
    t.Field("ShowRefs", &SetInstancingBase::ShowRefs);
    t.Field("EditSettings", &SetInstancingBase::EditSettings);
    t.Field("EditProfile", &SetInstancingBase::EditProfile);
    t.Field("myType", &SetInstancingBase::myType, zen::kPrivate);
    t.Field("RandomFromProfile", &SetInstancingBase::RandomFromProfile, zen::kPrivate);
    t.Field("SubProfile", &SetInstancingBase::SubProfile);
    t.Field("Profile", &SetInstancingBase::Profile, zen::kPrivate);
    t.Field("CustomProfile", &SetInstancingBase::CustomProfile, zen::kPrivate);
    t.Field("SelectedColor", &SetInstancingBase::SelectedColor);
    t.Field("SelectedV4", &SetInstancingBase::SelectedV4);
    t.Field("SelectedV2", &SetInstancingBase::SelectedV2);
    t.Field("SelectedFloat", &SetInstancingBase::SelectedFloat);
    t.Serializable();
  }
};

ZEN_REGISTER(toolbox::PropertySettings, "PerRendPropSettings.PropertySettings") {
  t.Field("InstancingProperty", &toolbox::PropertySettings::InstancingProperty);
  t.Field("name", &toolbox::PropertySettings::name);
  t.Field("cachID", &toolbox::PropertySettings::cachID);
  t.Field("propType", &toolbox::PropertySettings::propType);
  t.Serializable();
}
ZEN_REGISTER(PerShaderPropSettings::Settings, "PerShaderPropSettings.Settings") {
  t.Field("Properties", &PerShaderPropSettings::Settings::Properties);
  t.Serializable();
}
ZEN_REGISTER(PerShaderPropSettings, "PerShaderPropSettings") {
  t.Field("shader", &PerShaderPropSettings::shader);
  t.Field("shaderName", &PerShaderPropSettings::shaderName);
  t.Field("Options", &PerShaderPropSettings::Options);
}
ZEN_REGISTER(PerShaderPropSettingsDB, "PerShaderPropSettingsDB") {
  toolbox::DeclareConstant(t.info(), "Load", PerShaderPropSettingsDB::Load);
  // PresetsDict is not registered, because OnEnable rebuilds it from this list. The list's order
  // decides which preset wins a shared name.
  t.Field("PresetsSO", &PerShaderPropSettingsDB::PresetsSO);
  ScriptableDBLoader::MarkToolboxType(t.info());
}
ZEN_REGISTER(PerRendPropSettings, "PerRendPropSettings") {
  // The property block is left out of the registered fields; PropBlock creates it when first
  // needed.
  t.Field("ShaderOptions", &PerRendPropSettings::ShaderOptions);
  t.Field("mRenderer", &PerRendPropSettings::mRenderer);
  t.Field("SameAsPrevious", &PerRendPropSettings::SameAsPrevious);
  t.Field("Skip", &PerRendPropSettings::Skip);
  t.Serializable();
}
ZEN_REGISTER(SetInstancingBase, "SetInstancingBase") { InstancingAccess::Setting(t); }
ZEN_REGISTER(SetInstancingBehaviour, "SetInstancingBehaviour") {
  // Settings refer to these entries by position through RendOptionsIndex, so removing or
  // reordering options requires the indices to be updated.
  t.Field("Options", &SetInstancingBehaviour::Options);
  t.Field("Settings", &SetInstancingBehaviour::Settings);
}
