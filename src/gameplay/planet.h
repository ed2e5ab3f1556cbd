// Loading the level's planet: PlanetSpawn clones the planet template of the current level
// and publishes the planet in use (`planetStatic`), whose GravityAttractor pulls the
// gravity bodies. PlanetHolder keeps an object turning about the vertical axis.
#pragma once
#include <memory>

#include "engine/core/engine.h"

class PlanetSpawn : public zen::Behaviour {
  ZEN_OBJECT(PlanetSpawn, zen::Behaviour)
 public:
  zen::Ref<zen::Transform> centr;
  zen::Ref<zen::SceneObject> planet;  // the scene's stand-by planet
  static inline zen::Ref<zen::SceneObject> InstPlanet;
  static inline zen::Ref<zen::SceneObject> planetStatic;

  void OnCreate() override;

 private:
  void OnLoadPlanet(std::shared_ptr<zen::Template> loaded);
  bool planetReq = false;  // a load is in progress
};

class PlanetHolder : public zen::Behaviour {
  ZEN_OBJECT(PlanetHolder, zen::Behaviour)
 public:
  void OnUpdate() override;
};
