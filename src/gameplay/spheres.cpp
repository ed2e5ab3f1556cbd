// ZenthoFuelScript: colour, graphic, hide and return of an energy sphere.
#include "gameplay/spheres.h"

#include "engine/physics/collider.h"
#include "gameplay/manager.h"

using namespace zen;

// Draws a sphere's colour once at start and shows the matching graphic as a child object. The
// ship's pickup calls SpawnNewFuelPublic, which removes the graphic, disables the collider and
// starts a routine that restores both after the wait.
void ZenthoFuelScript::OnStart() {
  int colours = GameplayManager::instance ? GameplayManager::instance->colorsCountOnStage : 2;
  fuelColor = static_cast<ColorType>(Random::Range(0, colours));
  SpawnFuel();
}

void ZenthoFuelScript::SpawnFuel() {
  const auto& graphic = FuelGraphic[static_cast<size_t>(fuelColor)];
  // A colour without a template gets no graphic, but the sphere's collider still works.
  if (!graphic) return;
  Graphic = Ref<SceneObject>(Instantiate(*graphic, transform().position(), Identity(), &transform()));
}

void ZenthoFuelScript::DestroyGraphic() {
  if (Graphic) Destroy(Graphic.get());
  Graphic.reset();
}

void ZenthoFuelScript::SpawnNewFuelPublic() {
  DestroyGraphic();
  // With the collider off, the hidden sphere cannot be picked up again before the routine brings
  // it back.
  if (myCollider) myCollider->SetEnabled(false);
  StartRoutine(SpawnNewFuel());
}

Routine ZenthoFuelScript::SpawnNewFuel() {
  co_await wait(10.0f);
  if (myCollider) myCollider->SetEnabled(true);
  SpawnFuel();
}

void ZenthoFuelScript::Reset() { myCollider = Ref<Collider>(GetComponent<Collider>()); }

ZEN_REGISTER(ZenthoFuelScript, "ZenthoFuelScript") {
  t.Field("myCollider", &ZenthoFuelScript::myCollider, zen::kPrivate)
      .Field("FuelGraphic", &ZenthoFuelScript::FuelGraphic)
      .Method("SpawnNewFuelPublic", &ZenthoFuelScript::SpawnNewFuelPublic)
      .Method("Reset", &ZenthoFuelScript::Reset);
}
