// The registry's qualifying rules and start-up pass, and the profile lookups.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/resources.h"
#include "engine/core/startup.h"
#include "fixture.h"
#include "support/registration.h"
#include "toolbox/profiles.h"

// Test registry types: one loaded from the test data, one that asks not to be loaded, one
// whose file holds another registry class, and shapes that the rules must refuse.
class TestLoadedDB : public ScriptableDB<TestLoadedDB> {
  // The direct base is a generic registry type, one of the conditions for being loaded at
  // start-up.
  ZEN_OBJECT(TestLoadedDB, ScriptableDB<TestLoadedDB>)
 public:
  // The constant has to belong to the class itself. An inherited Load does not count, which is why
  // DeveloperOptions is turned down below.
  static constexpr int Load = 1;
  // Read from the asset file, so its text shows that the content was loaded and not just an empty
  // object made.
  std::string note;
};
ZEN_REGISTER(TestLoadedDB, "TestLoadedDB") {
  // The loader looks for Load among the registered constants, so the C++ constant has to be
  // declared here as well.
  toolbox::DeclareConstant(t.info(), "Load", TestLoadedDB::Load);
  t.Field("note", &TestLoadedDB::note);
}

class TestUnloadedDB : public ScriptableDB<TestUnloadedDB> {
  ZEN_OBJECT(TestUnloadedDB, ScriptableDB<TestUnloadedDB>)
 public:
  // Present but 0, so the type meets the other conditions and is refused for this value alone.
  static constexpr int Load = static_cast<int>(LoadType::None);
};
ZEN_REGISTER(TestUnloadedDB, "TestUnloadedDB") { toolbox::DeclareConstant(t.info(), "Load", TestUnloadedDB::Load); }

// Declares no Load, so the start-up pass does not ask for it. It gets published only because the
// file for TestMisfiledDB contains one.
class TestOtherDB : public ScriptableDB<TestOtherDB> {
  ZEN_OBJECT(TestOtherDB, ScriptableDB<TestOtherDB>)
};
ZEN_REGISTER(TestOtherDB, "TestOtherDB") {}

// Qualifies just as TestLoadedDB does, but the object found at its path is of another class, so
// its own Instance stays null.
class TestMisfiledDB : public ScriptableDB<TestMisfiledDB> {
  ZEN_OBJECT(TestMisfiledDB, ScriptableDB<TestMisfiledDB>)
 public:
  static constexpr int Load = 1;
};
ZEN_REGISTER(TestMisfiledDB, "TestMisfiledDB") { toolbox::DeclareConstant(t.info(), "Load", 1); }

// Derives from a registry class, so its direct base is not a generic type.
class TestDerivedPlanets : public PlanetsDB {
  ZEN_OBJECT(TestDerivedPlanets, PlanetsDB)
};
// Load is declared and PlanetsDB is itself a registry type that qualifies, which leaves the direct
// base as the one reason to refuse this class.
ZEN_REGISTER(TestDerivedPlanets, "TestDerivedPlanets") { toolbox::DeclareConstant(t.info(), "Load", 1); }

// A generic base and Load = 1, but not a registry type.
class TestProfileWithLoad : public ColorProfileBase {
  ZEN_OBJECT(TestProfileWithLoad, ColorProfileBase)
 public:
  const std::vector<zen::Color>& DB() const override { return values; }
  void SetDB(std::vector<zen::Color> v) override { values = std::move(v); }
  std::vector<zen::Color> values;
};
ZEN_REGISTER(TestProfileWithLoad, "TestProfileWithLoad") { toolbox::DeclareConstant(t.info(), "Load", 1); }

// Load = 1 as a plain static field rather than a constant.
class TestStaticFieldLoad : public ScriptableDB<TestStaticFieldLoad> {
  ZEN_OBJECT(TestStaticFieldLoad, ScriptableDB<TestStaticFieldLoad>)
 public:
  static inline int Load = 1;
};
// Registered by address as a field. The value 1 is the right one, but the loader accepts only a
// constant.
ZEN_REGISTER(TestStaticFieldLoad, "TestStaticFieldLoad") { t.StaticField("Load", &TestStaticFieldLoad::Load); }

// The start-up pass looks for registry types among the registered ones.
ZEN_TEST_TYPES(TestLoadedDB, TestUnloadedDB, TestOtherDB, TestMisfiledDB, TestDerivedPlanets, TestProfileWithLoad,
               TestStaticFieldLoad);

namespace {

TEST(RegistryRules, DecideWhoLoads) {
  struct Case {
    const zen::TypeInfo& type;
    bool qualifies;
  };
  const Case cases[] = {
      {PlanetsDB::StaticType(), true},
      {ColorDB::StaticType(), true},
      {FloatDB::StaticType(), true},
      {Vector2DB::StaticType(), true},
      {Vector4DB::StaticType(), true},
      {TestLoadedDB::StaticType(), true},
      {DeveloperOptions::StaticType(), false},     // inherits Load, declares none
      {TestUnloadedDB::StaticType(), false},       // its own Load is 0
      {TestDerivedPlanets::StaticType(), false},   // direct base is not generic
      {TestProfileWithLoad::StaticType(), false},  // not a registry type
      {TestStaticFieldLoad::StaticType(), false},  // not a constant
      {ScriptableDB<>::StaticType(), false},
      {ScriptableDB<PlanetsDB>::StaticType(), false},
      {ColorDBBase::StaticType(), false},
  };
  // Qualifies judges from the type description alone, so no database has to be loaded and a plain
  // TEST is enough.
  for (const auto& c : cases) EXPECT_EQ(ScriptableDBLoader::Qualifies(c.type), c.qualifies) << c.type.name;
}

TEST(RegistryRules, GameTypesComeBeforeToolboxTypes) {
  auto types = ScriptableDBLoader::CollectQualifying();
  // A type that is not in the list gets the position n, the list's size. Below n therefore means
  // found, and the last check, equal to n, means absent.
  auto pos = [&](const zen::TypeInfo& t) { return std::find(types.begin(), types.end(), &t) - types.begin(); };
  const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(types.size());
  ASSERT_LT(pos(PlanetsDB::StaticType()), n);
  for (const zen::TypeInfo* t :
       {&ColorDB::StaticType(), &FloatDB::StaticType(), &Vector2DB::StaticType(), &Vector4DB::StaticType()}) {
    ASSERT_LT(pos(*t), n) << t->name;
    EXPECT_GT(pos(*t), pos(PlanetsDB::StaticType())) << t->name;
    // TestLoadedDB counts as a game type here. If it were missing, its position would be n and
    // this check would fail as well.
    EXPECT_GT(pos(*t), pos(TestLoadedDB::StaticType())) << t->name;
  }
  EXPECT_EQ(pos(DeveloperOptions::StaticType()), n);
}

TEST(RegistryRules, StartupHooksAreInPlace) {
  auto find = [](zen::StartupPhase phase, const std::string& name) -> int {
    for (auto* h : zen::StartupHooks::Of(phase))
      if (h->name == name) return h->order;
    // Stands for not found and cannot be mistaken for the orders 20 and 10 expected below.
    return -1;
  };
  // The registries are created before the scene loads, while the random table is filled only after
  // it.
  EXPECT_EQ(find(zen::StartupPhase::BeforeSceneLoad, "ScriptableDBLoader.Create"), 20);
  EXPECT_EQ(find(zen::StartupPhase::AfterSceneLoad, "RandomExtensions.Init"), 10);
}

class Registry : public EngineTest {};

TEST_F(Registry, StartupPassPublishesEachLoadedType) {
  ScriptableDBLoader::Create();
  ASSERT_NE(PlanetsDB::Instance(), nullptr);
  // LevelsCount is a static number kept beside the list, so it has to be compared with the list it
  // was taken from.
  EXPECT_EQ(PlanetsDB::LevelsCount, static_cast<int>(PlanetsDB::Instance()->ScenePlanets.size()));
  ASSERT_NE(TestLoadedDB::Instance(), nullptr);
  EXPECT_EQ(TestLoadedDB::Instance()->note, "from the test data");
  // Profile databases publish through Inst only.
  EXPECT_NE(ColorDB::Inst(), nullptr);
  EXPECT_NE(FloatDB::Inst(), nullptr);
  EXPECT_NE(Vector2DB::Inst(), nullptr);
  EXPECT_NE(Vector4DB::Inst(), nullptr);
  EXPECT_EQ(ScriptableDB<ColorDB>::Instance(), nullptr);
  // Not asked for, or absent: empty, not an error.
  EXPECT_EQ(DeveloperOptions::Instance(), nullptr);
  EXPECT_EQ(TestUnloadedDB::Instance(), nullptr);
  // The file at TestMisfiledDB holds a TestOtherDB, which publishes itself.
  EXPECT_EQ(TestMisfiledDB::Instance(), nullptr);
  EXPECT_NE(TestOtherDB::Instance(), nullptr);
}

TEST_F(Registry, PublishedAssetsOutliveTheResourceCache) {
  ScriptableDBLoader::Create();
  // Publishing does not keep a database alive, as the last test shows with its reset. Loaded
  // assets therefore need an owner besides this cache, or both lookups would now give null.
  zen::Resources::ClearCache();
  EXPECT_NE(PlanetsDB::Instance(), nullptr);
  EXPECT_NE(ColorDB::Inst(), nullptr);
}

TEST_F(Registry, LevelsCountFollowsScenePlanetsAndTheLastEnabledWins) {
  auto first = std::make_shared<PlanetsDB>();
  zen::DeserializeAsset(*first, zen::Json::parse(R"({"ScenePlanets":[{"value":"P/a"},{"value":"P/b"}],
                                                     "UIPlanets":[{"value":"U/a"}]})"));
  // Reading the JSON only fills the fields; OnEnable publishes the object and takes the count. The
  // count is 2, from ScenePlanets alone, and the single UIPlanets entry does not add to it.
  first->OnEnable();
  EXPECT_EQ(PlanetsDB::Instance(), first.get());
  EXPECT_EQ(PlanetsDB::LevelsCount, 2);
  EXPECT_EQ(PlanetsDB::Instance()->ScenePlanets[1].value, "P/b");

  auto second = std::make_shared<PlanetsDB>();
  // This object was given no planets, so enabling it sets the count to 0: the number is replaced,
  // not added to.
  second->OnEnable();
  EXPECT_EQ(PlanetsDB::LevelsCount, 0);
  // By now second is the published object, so disabling first must not clear the slot.
  first->OnDisable();
  EXPECT_EQ(PlanetsDB::Instance(), second.get());
}

TEST_F(Registry, ProfileLookupsAtTheBoundaries) {
  ScriptableDBLoader::Create();
  ASSERT_EQ(ColorDB::Inst()->DB().size(), 4u);
  // An id outside the list gives null and does not throw, so callers have to check the result
  // before they use it.
  EXPECT_EQ(ColorDB::GetProfile(-1), nullptr);
  EXPECT_EQ(ColorDB::GetProfile(ColorProfileID::EmissionOnOff)->DB().size(), 2u);
  EXPECT_NE(ColorDB::GetProfile(ColorProfileID::White), nullptr);
  EXPECT_EQ(ColorDB::GetProfile(ColorProfileID::Custom), nullptr);  // id 4 == the count
  EXPECT_EQ(FloatDB::GetProfile(FloatProfileID::Custom), nullptr);
  EXPECT_EQ(FloatDB::GetProfile(FloatProfileID::PickupBackAlpha)->DB().size(), 4u);
  EXPECT_EQ(FloatDB::GetProfile(1), nullptr);
  // Both ids lead to the same profile object, so a change made through one shows through the
  // other.
  EXPECT_EQ(Vector2DB::GetProfile(Vector2ProfileID::UV_2x2), Vector2DB::GetProfile(Vector2ProfileID::UV_4x4));
  EXPECT_EQ(Vector2DB::GetProfile(Vector2ProfileID::Custom), nullptr);
  EXPECT_EQ(Vector4DB::GetProfile(Vector4ProfileID::V4_2x4)->DB().size(), 8u);
  EXPECT_EQ(Vector4DB::GetProfile(2), nullptr);
}

TEST_F(Registry, CustomColourIdIsAnOrdinaryLookupAndHolesStayEmpty) {
  auto db = std::make_shared<ColorDB>();
  auto profile = std::make_shared<ColorProfile>();
  profile->SetDB({zen::Color(1, 0, 0, 1)});
  // Five entries make id 4 valid, where the loaded database with four gave null. The hole at 1
  // keeps its place; closing it would shift the ids of the profiles after it.
  db->SetDB({profile, nullptr, profile, profile, profile});
  db->OnEnable();
  EXPECT_EQ(ColorDB::GetProfile(ColorProfileID::Custom), profile);
  EXPECT_EQ(ColorDB::GetProfile(1), nullptr);
  EXPECT_EQ(ColorDB::GetProfile(5), nullptr);
  // This was the last owner, so the database is destroyed without an OnDisable call, and Inst must
  // not return the old address.
  db.reset();  // a destroyed database reads as absent
  EXPECT_EQ(ColorDB::Inst(), nullptr);
  EXPECT_EQ(ColorDB::GetProfile(0), nullptr);
}

}  // namespace
