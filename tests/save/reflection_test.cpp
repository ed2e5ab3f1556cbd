// The level and progress types are reachable by their dotted names, as bindings and
// by-name calls reach them.
#include "engine/core/reflection.h"

#include <gtest/gtest.h>

#include <any>

#include "save/level_manager.h"
#include "save/save_file.h"
#include "save/settings.h"
#include "save_fixture.h"

using namespace Vantrel::Save;

namespace {

// Throws on an unknown name, so a missing registration fails with that name instead of a null
// dereference.
const zen::TypeInfo& Type(const char* name) {
  const zen::TypeInfo* type = zen::TypeRegistry::Get().Find(name);
  if (!type) throw std::runtime_error(std::string("not registered: ") + name);
  return *type;
}

// The object is passed untyped, so the caller has to pair it with the matching type name; nothing
// here checks that.
std::any Call(const char* type, const char* method, void* obj, std::vector<std::any> args = {}) {
  const zen::MethodInfo* m = Type(type).FindMethod(method);
  if (!m) throw std::runtime_error(std::string("no method ") + method);
  return m->invoke(obj, args);
}

class SaveReflectionTest : public save_test::DataDirTest {};

}  // namespace

TEST_F(SaveReflectionTest, PropertiesAndOperationsWorkByName) {
  SaveFile::LoadSaveFile();
  Settings::Load();
  RuntimeLevelManager& manager = RuntimeLevelManager::Instance();

  Type("Vantrel.Save.Settings").FindField("MusicVolume")->set(Settings::Instance(), std::any(0.4f));
  EXPECT_EQ(Settings::Instance()->MusicVolume(), 0.4f);
  // any_cast needs the exact type held, so this also fixes the property's type as float; another
  // type would throw.
  EXPECT_EQ(std::any_cast<float>(Type("Vantrel.Save.Settings").FindField("EffectsVolume")->get(Settings::Instance())),
            1.0f);

  Call("Vantrel.Save.RuntimeLevelManager", "StartNewLevel", &manager, {std::any(int32_t{3})});
  ASSERT_NE(manager.Current(), nullptr);
  EXPECT_EQ(manager.Current()->Index(), 3);
  // Valid until the finish below drops the level, and not used after it.
  RuntimeLevel* level = manager.Current().get();
  // Limit before fuel, as with direct calls: 50 stays under 100, and the pick brings it to 60, so
  // the level runs on.
  Type("Vantrel.Save.RuntimeLevel").FindField("MaxFuelCount")->set(level, std::any(100.0f));
  Type("Vantrel.Save.RuntimeLevel").FindField("Fuel")->set(level, std::any(50.0f));
  Call("Vantrel.Save.RuntimeLevel", "SpherePicked", level, {std::any(true)});
  EXPECT_EQ(std::any_cast<int32_t>(Type("Vantrel.Save.RuntimeLevel").FindField("Score")->get(level)), 100);
  EXPECT_FALSE(Type("Vantrel.Save.RuntimeLevel").FindField("Score")->canWrite);

  // The time scale and the unpausing at the finish show that the property goes through the real
  // setter and not just a stored flag.
  Type("Vantrel.Save.RuntimeLevelManager").FindField("IsPaused")->set(&manager, std::any(true));
  EXPECT_EQ(zen::Time::timeScale(), 0.0f);
  Call("Vantrel.Save.RuntimeLevelManager", "FinishCurrentLevel", &manager, {std::any(true)});
  EXPECT_EQ(manager.Current(), nullptr);
  EXPECT_FALSE(manager.IsPaused());
  // The save began empty, so the credits are exactly the 100 points of the one right pick.
  EXPECT_EQ(std::any_cast<int32_t>(Type("Vantrel.Save.SaveFile").FindField("Credits")->get(SaveFile::Data())), 100);
}
