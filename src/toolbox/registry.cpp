// The registry's start-up pass and the game's planet registry.
#include "toolbox/registry.h"

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/resources.h"

ZEN_REGISTER(ScriptableDB<void>, "ScriptableDB") { t.Abstract(); }

ZEN_REGISTER(PlanetsDB, "PlanetsDB") {
  toolbox::DeclareConstant(t.info(), "Load", PlanetsDB::Load);
  t.StaticField("LevelsCount", &PlanetsDB::LevelsCount);
  t.Field("UIPlanetsFolder", &PlanetsDB::UIPlanetsFolder);
  t.Field("ScenePlanetsFolder", &PlanetsDB::ScenePlanetsFolder);
  t.Field("UIPlanets", &PlanetsDB::UIPlanets);
  t.Field("ScenePlanets", &PlanetsDB::ScenePlanets);
  t.Method("FindPlanets", &PlanetsDB::FindPlanets);
}

ZEN_REGISTER(DeveloperOptions, "DeveloperOptions") {}

void PlanetsDB::OnEnable() {
  ScriptableDB<PlanetsDB>::OnEnable();
  LevelsCount = static_cast<int>(ScenePlanets.size());
}

namespace {

std::vector<const zen::TypeInfo*>& ToolboxTypes() {
  static std::vector<const zen::TypeInfo*> types;
  return types;
}

// Published registry assets stay alive for the rest of the process, whatever happens to
// the resource cache that loaded them; a later load of the same type replaces its entry.
std::map<const zen::TypeInfo*, std::shared_ptr<zen::Asset>>& Kept() {
  static std::map<const zen::TypeInfo*, std::shared_ptr<zen::Asset>> kept;
  return kept;
}

bool IsToolboxType(const zen::TypeInfo& type) {
  auto& list = ToolboxTypes();
  return std::find(list.begin(), list.end(), &type) != list.end();
}

}  // namespace

void ScriptableDBLoader::MarkToolboxType(const zen::TypeInfo& type) {
  if (!IsToolboxType(type)) ToolboxTypes().push_back(&type);
}

bool ScriptableDBLoader::Qualifies(const zen::TypeInfo& type) {
  // 1. a base type, not abstract; 2. the direct base is a constructed generic type.
  if (!type.base || type.isAbstract || type.base->genericDefinition.empty()) return false;
  // 3. a public constant named Load declared by the type itself; 4. an integer equal to 1.
  const zen::FieldInfo* load = type.FindOwnField("Load");
  if (!load || !(load->flags & zen::kConstant) || !load->IsPublic() || load->type != typeid(int) || !load->get)
    return false;
  if (std::any_cast<int>(load->get(nullptr)) != static_cast<int>(LoadType::Load)) return false;
  // 5. derives from the marker and is not the marker itself.
  const zen::TypeInfo& marker = ScriptableDB<void>::StaticType();
  return &type != &marker && type.IsA(marker);
}

std::vector<const zen::TypeInfo*> ScriptableDBLoader::CollectQualifying() {
  std::vector<const zen::TypeInfo*> game, toolbox;
  for (const zen::TypeInfo* type : zen::TypeRegistry::Get().All())
    if (Qualifies(*type)) (IsToolboxType(*type) ? toolbox : game).push_back(type);
  game.insert(game.end(), toolbox.begin(), toolbox.end());
  return game;
}

void ScriptableDBLoader::CreateAndLoad(const std::vector<const zen::TypeInfo*>& candidates) {
  for (const zen::TypeInfo* type : candidates) {
    if (!type || !Qualifies(*type)) continue;
    // Any data asset is accepted: one of another class publishes itself under its own class.
    auto asset = zen::Resources::Load(type->name, zen::DataAsset::StaticType());
    if (asset) Kept()[&asset->GetType()] = std::move(asset);
  }
}

void ScriptableDBLoader::CreateAndLoad() { CreateAndLoad(CollectQualifying()); }

void ScriptableDBLoader::ResetClassState() {
  Kept().clear();
  Initialized = false;
  PlanetsDB::LevelsCount = 0;
}

void ScriptableDBLoader::Create() {
  if (!Initialized) CreateAndLoad();
}
