// The level director on the planet: spawns the ship, the enemy, the energy spheres, the
// meteors and the worm controllers, drains fuel, passes pickups to the level and reacts to
// the level's win or loss.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"

class WormController;
class Meteor;
namespace Vantrel::Save {
class RuntimeLevel;
}

class GameplayManager : public zen::Behaviour {
  ZEN_OBJECT(GameplayManager, zen::Behaviour)
 public:
  // Worm settings, handed to the worm controllers.
  std::shared_ptr<zen::Template> _worm;
  bool _one_action = false;
  int _maxWormsOnScene = 4;
  float _spawnWarmTime = 4.0f;
  float _wormUnderEarth = 20.0f;
  std::shared_ptr<zen::Template> _wormBig;
  bool _one_big_worm_action = false;
  int _maxWormsOnSceneBig = 4;
  float _spawnWarmTimeBig = 4.0f;
  float _wormUnderEarthBig = 20.0f;
  std::vector<zen::Ref<WormController>> _worms;

  // The live manager of the current planet; a destroyed manager reads as absent.
  static zen::Ref<GameplayManager> instance;

  zen::Ref<zen::SceneObject> cachGo;
  std::shared_ptr<zen::Template> energoSphere;
  std::shared_ptr<zen::Template> meteor;
  int start_level_energy = 100;
  float fuelDrainSpeed = 1.0f;
  int energiya_dlya_perhoda = 0;
  // Authored slots of the planet template that no operation reads.
  zen::Ref<zen::SceneObject> fir2, fir3, _robot, fir5, fir6, rocket, clouds;
  bool generate = true;
  std::shared_ptr<zen::Template> vrag;
  zen::Vec3 planetPosition{0};
  zen::Vec3 radiusOutsidePlanet{0};
  int poryadkovijNomerPlaneti = 0;
  bool naVzlet = false;
  float coeff_planet_distance = 7.0f;
  zen::Ref<Meteor> meteorScript;
  static int meteorNumberHere;
  static int periodspawntime;
  float radiusPlanet = 0.0f;
  int i = 0;
  std::shared_ptr<zen::Template> shipplayer;
  bool levelWithMeteors = false;
  int colorsCountOnStage = 0;
  int MaxEnergospheresOnLevel = 500;
  // No sphere lies where the ship comes down, nor within about a second of flight from it:
  // a pick there, right or wrong, would come before the player can steer.
  static constexpr float kShipClearance = 15.0f;
  int MaxMeteorsOnLevel = 100;
  int currentMeteorsOnLevel = 0;

  void Lose();
  void Win();

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void OnSpherePickup(bool sameColor);
  void SpawnEnergy();
  zen::Routine SpawnMeteors();
  void Periodspawntime();
  void OnFuelOffLimit(bool isWin);
  void SpawnShip();
  void SpawnEnemy();
  std::shared_ptr<Vantrel::Save::RuntimeLevel> OwnLevel() const;
  void CreateWormController(const char* name, const std::shared_ptr<zen::Template>& worm, float underEarth,
                            int maxWorms, float spawnTime, bool oneAction);

  std::optional<zen::Vec3> _shipLanding;
  uint64_t _fuelLimitSubscription = 0;
  std::weak_ptr<Vantrel::Save::RuntimeLevel> _subscribedLevel;
};
