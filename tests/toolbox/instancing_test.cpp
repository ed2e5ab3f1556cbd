// Per-renderer property instancing: group heads, block hand-out, value kinds, the switch,
// profile modes and the seeded draws.
#include "toolbox/instancing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/resources.h"
#include "engine/core/scene_object.h"
#include "fixture.h"
#include "toolbox/random.h"

namespace {

using Kind = toolbox::eShaderPropertyType;
using Mode = SetInstancingBase::selectType;

// Builds a rig of mesh renderers under one SetInstancingBehaviour, gives it settings, and reads
// back the property blocks that SetValue puts on the renderers. MakeRig has to run before Add,
// because Add links each new setting to the behaviour and appends it to its Settings. A setting
// names its renderer by an index into Options, which MakeRig fills in step with rends, so the same
// number also finds the block through BlockOf. Tests then change modes, profiles and seeds on the
// stored settings and apply them again, by SetValue or through an engine frame.
class Instancing : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ScriptableDBLoader::Create();
    // The table is process-wide and outlives a test. Entry 0 reads 0 until the table is filled and
    // about 0.514 afterwards, so this fills it once; another Init would go on from the current
    // state and replace the numbers.
    if (RandomExtensions::RoomRandom01(0, 0) == 0.0f) RandomExtensions::Init();
  }

  void MakeRig(int renderers) {
    auto* go = zen::SceneObject::Create("car");
    behaviour = go->AddComponent<SetInstancingBehaviour>();
    behaviour->Settings.reserve(16);  // the tests hold references to the settings they add
    for (int i = 0; i < renderers; ++i) {
      auto* child = zen::SceneObject::Create("part" + std::to_string(i));
      child->transform().SetParent(&go->transform());
      rends.push_back(child->AddComponent<zen::MeshRenderer>());
      behaviour->Options.emplace_back(rends.back(), nullptr);
    }
  }
  // Moves the finished setting into Settings and returns the stored element, so writes through the
  // result are what SetValue reads. The reference dangles once Settings is cleared or grows past
  // the capacity MakeRig reserved.
  SetInstancingBase& Add(int renderer, const std::string& name, Kind kind, bool instanced = true,
                         const std::string& tag = "") {
    SetInstancingBase s(nullptr, toolbox::PropertySettings{instanced, name, 0, kind}, renderer);
    s.FillRefs(behaviour);
    s.myTag = tag;
    behaviour->Settings.push_back(std::move(s));
    return behaviour->Settings.back();
  }
  // Null when the renderer has no block, so tests that expect one assert that before they read
  // from it.
  const zen::MaterialPropertyBlock* BlockOf(int renderer) const {
    return rends[static_cast<size_t>(renderer)]->propertyBlock();
  }

  SetInstancingBehaviour* behaviour = nullptr;
  std::vector<zen::MeshRenderer*> rends;
};

TEST_F(Instancing, TheGroupHeadDecidesWhetherItsGroupIsApplied) {
  MakeRig(2);
  // The first setting added for a renderer is the head of its group. Because _A is not instanced,
  // _B is dropped with it although _B asks to be applied.
  Add(0, "_A", Kind::Float, false).SelectedFloat = 1;
  Add(0, "_B", Kind::Float, true).SelectedFloat = 2;  // its head is not instanced
  Add(1, "_C", Kind::Float, true).SelectedFloat = 3;
  Add(1, "_D", Kind::Float, false).SelectedFloat = 4;  // its head is, it is not
  behaviour->SetValue();
  EXPECT_EQ(BlockOf(0), nullptr);  // nothing written: an empty block is no override
  ASSERT_NE(BlockOf(1), nullptr);
  EXPECT_EQ(BlockOf(1)->GetFloat("_C"), 3.0f);
  EXPECT_FALSE(BlockOf(1)->GetFloat("_D").has_value());
}

TEST_F(Instancing, BlocksAreHandedOutWithSameAsPreviousAndSkip) {
  MakeRig(4);
  // Entries 1 and 3 take over the block handed out before them, so red should reach renderers 0, 1
  // and 3, and their own green and yellow should not show.
  behaviour->Options[1].SameAsPrevious = true;
  behaviour->Options[2].Skip = true;
  behaviour->Options[3].SameAsPrevious = true;
  Add(0, "_Color", Kind::Color).SelectedColor = zen::Color(1, 0, 0, 1);
  Add(1, "_Color", Kind::Color).SelectedColor = zen::Color(0, 1, 0, 1);
  Add(2, "_Color", Kind::Color).SelectedColor = zen::Color(0, 0, 1, 1);
  Add(3, "_Color", Kind::Color).SelectedColor = zen::Color(1, 1, 0, 1);
  behaviour->SetValue();
  ASSERT_NE(BlockOf(0), nullptr);
  EXPECT_EQ(BlockOf(0)->GetColor("_Color"), zen::Color(1, 0, 0, 1));
  ASSERT_NE(BlockOf(1), nullptr);
  EXPECT_EQ(*BlockOf(1), *BlockOf(0));
  EXPECT_EQ(BlockOf(2), nullptr);
  EXPECT_TRUE(behaviour->Options[2].PropBlock().isEmpty());  // a skipped renderer is not filled
  ASSERT_NE(BlockOf(3), nullptr);
  // The skipped entry does not break the chain: previous means the last block handed out, here the
  // red one, and not the empty block of entry 2.
  EXPECT_EQ(*BlockOf(3), *BlockOf(0));
}

TEST_F(Instancing, EachKindIsWrittenInItsForm) {
  MakeRig(1);
  Add(0, "_UV", Kind::Vector2).SelectedV2 = zen::Vec2(0.5f, 0.25f);
  Add(0, "_Gloss", Kind::Range).SelectedFloat = 0.7f;
  Add(0, "_F", Kind::Float).SelectedFloat = 0.2f;
  Add(0, "_ST", Kind::Vector4).SelectedV4 = zen::Vec4(1, 2, 3, 4);
  Add(0, "_MainTex", Kind::TexEnv);
  behaviour->SetValue();
  const auto* block = BlockOf(0);
  ASSERT_NE(block, nullptr);
  // A two-component value is stored as a four-component vector with 0 in z and w.
  EXPECT_EQ(block->GetVector("_UV"), zen::Vec4(0.5f, 0.25f, 0, 0));
  EXPECT_EQ(block->GetFloat("_Gloss"), 0.7f);
  EXPECT_EQ(block->GetFloat("_F"), 0.2f);
  EXPECT_EQ(block->GetVector("_ST"), zen::Vec4(1, 2, 3, 4));
  EXPECT_EQ(block->GetTexture("_MainTex"), nullptr);
  EXPECT_FALSE(block->GetVector("_MainTex").has_value());
  EXPECT_FALSE(block->GetFloat("_MainTex").has_value());

  // The cast makes a kind that SetValue has no form for. Adding it is accepted; the error comes
  // when it is applied.
  Add(0, "_Bad", static_cast<Kind>(9));
  EXPECT_THROW(behaviour->SetValue(), std::out_of_range);
}

TEST_F(Instancing, MisuseOfTheRendererOptions) {
  MakeRig(1);
  Add(0, "_F", Kind::Float).RendOptionsIndex = 3;
  EXPECT_THROW(behaviour->SetValue(), std::out_of_range);
  // With both lists empty SetValue still throws, so a behaviour needs at least one renderer option
  // even when it has nothing to set.
  behaviour->Settings.clear();
  behaviour->Options.clear();
  EXPECT_THROW(behaviour->SetValue(), std::out_of_range);
}

TEST_F(Instancing, NothingIsAppliedWithoutAHandler) {
  MakeRig(1);
  auto& s = Add(0, "_F", Kind::Float);
  // Dropped after Add has linked the setting, so the absent handler is the one thing that can keep
  // the block away. SetValue passes over it without an error.
  s.Handler.reset();
  s.SelectedFloat = 5;
  behaviour->SetValue();
  EXPECT_EQ(BlockOf(0), nullptr);
}

TEST_F(Instancing, TheSwitchSelectsEntryOneOrZeroInTaggedGroups) {
  MakeRig(2);
  auto& front = Add(0, "_EmissionColor", Kind::Color, true, "FrontLights");
  front.SetMode(Mode::Profile);
  front.SetProfile(static_cast<int>(ColorProfileID::EmissionOnOff));
  auto& brake = Add(1, "_EmissionColor", Kind::Color, true, "BrakeLights");
  brake.SetMode(Mode::Profile);
  brake.SetProfile(static_cast<int>(ColorProfileID::EmissionOnOff));
  behaviour->SetValue();
  // The reference stays valid after the pointer from GetProfile is gone because the database still
  // holds the profile. Entry 0 is the colour for false, entry 1 for true.
  const auto& emission = ColorDB::GetProfile(ColorProfileID::EmissionOnOff)->DB();
  EXPECT_EQ(BlockOf(0)->GetColor("_EmissionColor"), emission[0]);

  // Wiping the block first means that the colour found on renderer 1 below was written by the
  // tagged call, although its own tag did not match.
  rends[1]->SetPropertyBlock(zen::MaterialPropertyBlock());  // every renderer gets its block again
  behaviour->SetValue(SetInstancingBehaviour::targetTag::FrontLights, true);
  EXPECT_EQ(behaviour->Settings[0].SubProfile, 1);
  EXPECT_EQ(behaviour->Settings[1].SubProfile, 0);
  EXPECT_EQ(BlockOf(0)->GetColor("_EmissionColor"), emission[1]);
  ASSERT_NE(BlockOf(1), nullptr);
  EXPECT_EQ(BlockOf(1)->GetColor("_EmissionColor"), emission[0]);

  behaviour->SetValue("FrontLights", false);
  EXPECT_EQ(BlockOf(0)->GetColor("_EmissionColor"), emission[0]);
  behaviour->SetValue("frontlights", true);  // tags match exactly
  EXPECT_EQ(behaviour->Settings[0].SubProfile, 0);
}

TEST_F(Instancing, ProfileModes) {
  MakeRig(1);
  auto green = std::make_shared<ColorProfile>();
  green->SetDB({zen::Color(0, 1, 0, 1)});
  auto& colour = Add(0, "_Color", Kind::Color);
  colour.SetMode(Mode::Profile);
  colour.SetProfile(SetInstancingBase::kColorCustom);  // 4: the directly given profile
  colour.SetCustomProfile(green);
  auto& alpha = Add(0, "_Alpha", Kind::Float);
  alpha.SetMode(Mode::Profile);
  alpha.SetProfile(4);  // an id like any other for floats: FloatDB has no profile 4
  // When the lookup finds no profile, SetValue writes this value as it stands.
  alpha.SelectedFloat = 0.125f;
  behaviour->SetValue();
  EXPECT_EQ(BlockOf(0)->GetColor("_Color"), zen::Color(0, 1, 0, 1));
  EXPECT_EQ(BlockOf(0)->GetFloat("_Alpha"), 0.125f);

  alpha.SetProfile(static_cast<int>(FloatProfileID::PickupBackAlpha));
  // Entry 2 of this four-entry profile is 0.75. Index 4 below is the first one past the end, and
  // the 0.75 has to survive it.
  alpha.SubProfile = 2;
  behaviour->SetValue();
  EXPECT_EQ(BlockOf(0)->GetFloat("_Alpha"), 0.75f);
  alpha.SubProfile = 4;  // past the end: unchanged
  behaviour->SetValue();
  EXPECT_EQ(BlockOf(0)->GetFloat("_Alpha"), 0.75f);
  // The two ends differ: an index that is too large leaves the value alone, a negative one throws.
  alpha.SubProfile = -1;
  EXPECT_THROW(behaviour->SetValue(), std::out_of_range);
  alpha.SubProfile = 0;

  colour.SetProfile(0);
  // The wrong family is accepted here and refused when SetValue runs. Profile 0 is not the custom
  // id, so the given profile is checked even when it is not the one selected.
  colour.SetCustomProfile(std::make_shared<FloatProfile>());  // another family, whatever the id
  EXPECT_THROW(behaviour->SetValue(), InvalidCastError);
}

TEST_F(Instancing, RandomDrawsAdvanceTheIndexAndRepeatPerGroup) {
  MakeRig(1);
  struct Case {
    Kind kind;
    Mode mode;
    bool fromProfile;
    // How far one SetValue moves RandomIndex: one step per component drawn, one for a pick from a
    // profile, and none for a random colour.
    int advance;
  };
  const Case cases[] = {
      {Kind::Color, Mode::RandomValue, false, 0},   {Kind::Vector4, Mode::RandomValue, false, 4},
      {Kind::Vector2, Mode::RandomValue, false, 2}, {Kind::Float, Mode::RandomValue, false, 1},
      {Kind::Color, Mode::Profile, true, 1},
  };
  for (const auto& c : cases) {
    behaviour->Settings.clear();
    auto& s = Add(0, "_P", c.kind);
    s.SetMode(c.mode);
    s.SetRandomFromProfile(c.fromProfile);
    s.RandomSeed = 3;
    // Starting at 10 shows that a direct SetValue goes on from the present index, for example to
    // 14 for Vector4, and does not reset it.
    s.RandomIndex = 10;
    behaviour->SetValue();
    EXPECT_EQ(behaviour->Settings[0].RandomIndex, 10 + c.advance) << static_cast<int>(c.kind);
  }

  // Before the first frame the index restarts, so the seeded draws repeat on every run.
  behaviour->Settings.clear();
  auto& v4 = Add(0, "_V", Kind::Vector4);
  v4.SetMode(Mode::RandomValue);
  v4.RandomSeed = 3;
  // A stale index that the first frame must discard; carried on, it would end at 54 and not at 4.
  v4.RandomIndex = 50;
  engine().Frame(1.0f / 60);
  const auto& drawn = behaviour->Settings[0];
  EXPECT_EQ(drawn.RandomIndex, 4);
  // The index moves before each draw, so the components use positions 1 to 4 and position 0 is
  // left out. Groups are 5000 entries apart, which makes these table entries 15001 to 15004.
  EXPECT_EQ(drawn.SelectedV4, zen::Vec4(RandomExtensions::RoomRandom01(3, 1), RandomExtensions::RoomRandom01(3, 2),
                                        RandomExtensions::RoomRandom01(3, 3), RandomExtensions::RoomRandom01(3, 4)));
  EXPECT_EQ(BlockOf(0)->GetVector("_V"), drawn.SelectedV4);
}

TEST_F(Instancing, SettingsOwnACopyOfTheShadersProperty) {
  toolbox::PropertySettings fromShader{true, "_Color", 7, Kind::Color};
  SetInstancingBase s(nullptr, fromShader, 2);
  // If the setting only referred to its source, this rename would show in it.
  fromShader.name = "_Other";
  EXPECT_EQ(s.PropSettings.name, "_Color");
  EXPECT_EQ(s.PropSettings.cachID, 7);
  EXPECT_EQ(s.RendOptionsIndex, 2);
}

TEST_F(Instancing, PresetsByShaderName) {
  ASSERT_NE(PerShaderPropSettingsDB::Instance(), nullptr);
  const auto& dict = PerShaderPropSettingsDB::Instance()->PresetsDict;
  ASSERT_EQ(dict.count("Standard"), 1u);
  EXPECT_EQ(dict.at("Standard")->Options.Properties.size(), 5u);

  auto first = std::make_shared<PerShaderPropSettings>();
  first->shaderName = "Same";
  auto second = std::make_shared<PerShaderPropSettings>();
  second->shaderName = "Same";
  PerShaderPropSettingsDB db;
  db.PresetsSO = {first, second};
  db.OnEnable();
  // When two presets share a shader name, the earlier one in PresetsSO is kept.
  EXPECT_EQ(db.PresetsDict.at("Same"), first);
  EXPECT_EQ(PerShaderPropSettingsDB::Instance(), &db);

  PerShaderPropSettingsDB broken;
  broken.PresetsSO = {first, nullptr};
  EXPECT_THROW(broken.OnEnable(), zen::ContentError);
  // A preset whose shaderName was not set is refused just like a hole in the list.
  broken.PresetsSO = {std::make_shared<PerShaderPropSettings>()};
  EXPECT_THROW(broken.OnEnable(), zen::ContentError);
  // A failed OnEnable leaves the last good database published.
  EXPECT_EQ(PerShaderPropSettingsDB::Instance(), &db);
}

TEST_F(Instancing, ABrokenPresetFileNamesFileAndFieldAndIsNotKept) {
  const PerShaderPropSettingsDB* loaded = PerShaderPropSettingsDB::Instance();
  for (int attempt = 0; attempt < 2; ++attempt) {  // a second load reads the file again
    try {
      // Had the first attempt left its half-read asset in the cache, the second would return it
      // without throwing and reach ADD_FAILURE, which records the failure but lets the loop go on.
      zen::Resources::Load<PerShaderPropSettingsDB>("broken/PresetsWithAHole");
      ADD_FAILURE() << "a missing preset was accepted";
    } catch (const zen::ContentError& e) {
      EXPECT_THAT(e.what(), ::testing::HasSubstr("PresetsWithAHole.json: object 'PerShaderPropSettingsDB', "
                                                 "field 'PresetsSO[1]': the preset is missing"));
    }
  }
  EXPECT_EQ(PerShaderPropSettingsDB::Instance(), loaded);
}

}  // namespace
