// PlanetSpawn and PlanetHolder.
#include "gameplay/planet.h"

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "save/level_manager.h"
#include "toolbox/registry.h"

using namespace zen;

void PlanetSpawn::OnCreate() {
  // Published before the early returns, so the stand-by planet remains in use when there is no
  // level, its index is negative, or the load fails.
  planetStatic = planet;
  auto level = Vantrel::Save::RuntimeLevelManager::Instance().Current();
  if (!level || level->Index() < 0) return;
  PlanetsDB* db = PlanetsDB::Instance();
  size_t index = static_cast<size_t>(level->Index());
  if (!db || index >= db->ScenePlanets.size()) {
    LogError("planet", "no planet template for level {}: the planet registry lists {}", level->Index(),
             db ? db->ScenePlanets.size() : 0);
    return;
  }
  planetReq = true;
  // The load may finish after this object is gone. The callback therefore checks a Ref instead of
  // using a bare this, and holds its own copies of the path and level index for the error message.
  Ref<PlanetSpawn> self(this);
  std::string path = db->ScenePlanets[index].value;
  Resources::LoadAsync<Template>(path, [self, path, level = level->Index()](std::shared_ptr<Template> loaded) {
    if (!loaded)
      LogError("planet",
               "level {}: no planet template at '{}' (the planet registry's entry {}); the level does not start", level,
               path, level);
    if (self) self->OnLoadPlanet(std::move(loaded));
  });
}

void PlanetSpawn::OnLoadPlanet(std::shared_ptr<Template> loaded) {
  planetReq = false;
  if (!loaded) {
    // A level without its planet cannot be played: it ends at once, with no result stored.
    auto& manager = Vantrel::Save::RuntimeLevelManager::Instance();
    // The level may have ended while the planet was loading, so there may be nothing left to
    // finish.
    if (manager.Current()) manager.FinishCurrentLevel(false);
    return;
  }
  LogInfo("planet", "loaded {} ({})", loaded->resourcePath(), loaded->root().name());
  SceneObject* clone = Instantiate(*loaded, transform().position(), transform().rotation());
  // Code that reads planetStatic before this point gets the stand-by planet, so it should not keep
  // that reference for the whole level.
  planetStatic = Ref<SceneObject>(clone);
}

void PlanetHolder::OnUpdate() {
  // Per frame and unscaled: the planet keeps turning while the game is paused.
  transform().Rotate(vec3::up, 0.2f, Space::World);
}

ZEN_REGISTER(PlanetSpawn, "PlanetSpawn") {
  t.Field("centr", &PlanetSpawn::centr).Field("planet", &PlanetSpawn::planet);
}
ZEN_REGISTER(PlanetHolder, "PlanetHolder") {}
