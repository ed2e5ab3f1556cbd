// Energy spheres: each takes a colour before its first frame, shows that colour's
// graphic, and after a pickup hides for 10 seconds and comes back unchanged.
#pragma once
#include <array>
#include <memory>

#include "engine/core/engine.h"
#include "gameplay/ship.h"

namespace zen {
class Collider;
}

class ZenthoFuelScript : public zen::Behaviour {
  ZEN_OBJECT(ZenthoFuelScript, zen::Behaviour)
 public:
  ColorType fuelColor = ColorType::Red;
  zen::Ref<zen::Collider> myCollider;
  std::array<std::shared_ptr<zen::Template>, 4> FuelGraphic;  // indexed by ColorType

  void SpawnNewFuelPublic();
  void Reset();
  void OnStart() override;

  zen::SceneObject* graphic() const { return Graphic.get(); }

 private:
  void SpawnFuel();
  void DestroyGraphic();
  zen::Routine SpawnNewFuel();

  zen::Ref<zen::SceneObject> Graphic;
};
