// The gameplay layer's registered types, one line per behaviour family.
#include "gameplay/registration.h"

#include <mutex>

#include "gameplay/cameras.h"
#include "gameplay/enemy.h"
#include "gameplay/gravity.h"
#include "gameplay/manager.h"
#include "gameplay/maze.h"
#include "gameplay/meteors.h"
#include "gameplay/pilot.h"
#include "gameplay/planet.h"
#include "gameplay/scene_helpers.h"
#include "gameplay/ship.h"
#include "gameplay/spheres.h"
#include "gameplay/worms.h"

// Safe to call from several places: call_once runs the list a single time, and a caller on another
// thread waits until it has finished. If registration throws, the flag stays unset and the next
// call tries again.
void RegisterGameTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The types are template arguments, so each one needs the header that declares it among the
    // includes above. A new behaviour is added to the line of its family.
    zen::RegisterTypes<camscript, ButtonsBeh, camScript2, flyController, CameraFacingBillboard>();
    zen::RegisterTypes<EnemyController, Robot2Enemy, ParticleDestroyShip, Shoot, TrackerScript, UkazatelNaVraga,
                       destrship, Prepyatstviya>();
    zen::RegisterTypes<GravityAttractor, GravityBody, Gravitation>();
    zen::RegisterTypes<GameplayManager>();
    zen::RegisterTypes<Labirynth_generator2, Labirynth_generation>();
    zen::RegisterTypes<ZenthosMeteor, MeteorOnDestroy, MeteorScript, Meteor, VertexOnDestr, MeteorSpawnPortal>();
    zen::RegisterTypes<Pilot>();
    zen::RegisterTypes<PlanetSpawn, PlanetHolder>();
    zen::RegisterTypes<RocketRotation, ObjektNaMeste, EffectButtonLoop, SceneAutoLoad, Test>();
    zen::RegisterTypes<VT_CharacterController>();
    zen::RegisterTypes<ZenthoFuelScript>();
    zen::RegisterTypes<WormAbility, WormController>();
  });
}
