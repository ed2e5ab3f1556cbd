// The data asset registry: each registry type has one stored data asset, loaded once at
// start-up from the resource path equal to its type name and reachable through the type's
// static Instance(). Registry types derive, through ScriptableDB<T>, from the marker
// ScriptableDB<> (spelled ScriptableDB in the type registry).
#pragma once
#include <memory>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/object.h"
#include "toolbox/asset_paths.h"
#include "toolbox/common.h"

template <class T = void>
class ScriptableDB;

// The one base by which the start-up loader recognises registry types.
template <>
class ScriptableDB<void> : public zen::DataAsset {
  ZEN_OBJECT(ScriptableDB<void>, zen::DataAsset)
};

enum class LoadType : int32_t { None = 0, Load = 1 };

template <class T>
class ScriptableDB : public ScriptableDB<void> {
 public:
  using BaseType = ScriptableDB<void>;
  static const zen::TypeInfo& StaticType();
  const zen::TypeInfo& GetType() const override { return StaticType(); }

  // The marker with which a registry class asks to be loaded; it counts only when the
  // class declares it itself.
  static constexpr int Load = 1;

  // The published asset of this registry type, or null; reading it never loads anything.
  static T* Instance() { return _instance.get(); }
  // Authoring hook; nothing at run time.
  static void DrawSelect() { (void)Instance(); }

  void OnEnable() override { _instance = zen::Ref<T>(dynamic_cast<T*>(this)); }

 private:
  inline static zen::Ref<T> _instance;
};

template <class T>
const zen::TypeInfo& ScriptableDB<T>::StaticType() {
  static zen::TypeInfo& info = zen::RegisterType<ScriptableDB<T>>(toolbox::CppName(typeid(ScriptableDB<T>)).c_str(),
                                                                  [](zen::TypeBuilder<ScriptableDB<T>>& t) {
                                                                    toolbox::DeclareConstant(t.info(), "Load", Load);
                                                                    t.Abstract().Generic("ScriptableDB`1", {});
                                                                  });
  return info;
}

class ScriptableDBLoader {
 public:
  static inline bool Initialized = false;  // nothing sets it

  // The start-up hook (before the first scene): loads unless Initialized.
  static void Create();
  // Loads every qualifying registry type: the game's, then the toolbox's.
  static void CreateAndLoad();
  // Loads the qualifying types among `candidates`, in order, each from the resource path
  // equal to its type name; what a load yields is not kept here beyond publishing.
  static void CreateAndLoad(const std::vector<const zen::TypeInfo*>& candidates);
  // The qualifying registry types among the registered ones, the game's first.
  static std::vector<const zen::TypeInfo*> CollectQualifying();
  // Whether `type` is loaded at start-up (the five rules).
  static bool Qualifies(const zen::TypeInfo& type);
  static bool InheritsFrom(const zen::TypeInfo& type, const zen::TypeInfo& baseType) { return type.IsA(baseType); }
  // Registry types of the toolbox load after the game's.
  static void MarkToolboxType(const zen::TypeInfo& type);
  // Unpublishes every loaded registry asset, as at process start (the toolbox marks stay).
  static void ResetClassState();
};

// The game's planet registry: entry i of both arrays belongs to level i.
class PlanetsDB : public ScriptableDB<PlanetsDB> {
  ZEN_OBJECT(PlanetsDB, ScriptableDB<PlanetsDB>)
 public:
  static constexpr int Load = 1;
  static inline int LevelsCount = 0;  // the length of ScenePlanets once enabled

  AssetPath UIPlanetsFolder;     // authoring: where UIPlanets are gathered from
  AssetPath ScenePlanetsFolder;  // authoring: where ScenePlanets are gathered from
  std::vector<AssetPathTemplate> UIPlanets;
  std::vector<AssetPathTemplate> ScenePlanets;

  void OnEnable() override;
  // Authoring command; nothing at run time.
  void FindPlanets() {}
};

// An empty registry type that declares no Load of its own, so it is not loaded at start-up.
class DeveloperOptions : public ScriptableDB<DeveloperOptions> {
  ZEN_OBJECT(DeveloperOptions, ScriptableDB<DeveloperOptions>)
};
