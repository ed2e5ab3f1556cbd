// GameplayManager: the start of a level on its planet, the fuel drain and the level's end.
#include "gameplay/manager.h"

#include "audio/audio_manager.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "gameplay/meteors.h"
#include "gameplay/ship.h"
#include "gameplay/worms.h"
#include "save/level_manager.h"

using Vantrel::Save::RuntimeLevelManager;
using namespace zen;

Ref<GameplayManager> GameplayManager::instance;
int GameplayManager::meteorNumberHere = 0;
int GameplayManager::periodspawntime = 0;

void GameplayManager::OnCreate() {
  if (!instance) instance = Ref<GameplayManager>(this);
  cachGo = Ref<SceneObject>(&gameObject());
  if (instance.get() != this) Destroy(&gameObject());
  if (colorsCountOnStage != 3 && colorsCountOnStage != 4) colorsCountOnStage = 2;
  if (auto camera = Resources::Load<Template>("GameplayCamera"))
    Instantiate(*camera, transform().position(), transform().rotation());
  if (energiya_dlya_perhoda == 0) energiya_dlya_perhoda = 250;
}

void GameplayManager::OnStart() {
  auto level = RuntimeLevelManager::Instance().Current();
  if (level) {
    _fuelLimitSubscription = level->OnFuelOffLimit.Subscribe(this, &GameplayManager::OnFuelOffLimit);
    _subscribedLevel = level;
  }
  meteor = Resources::Load<Template>("_Zenthos/Meteor");
  energoSphere = Resources::Load<Template>("_Zenthos/EnergySphere");
  auto* collider = GetComponent<SphereCollider>();
  radiusPlanet = (collider ? collider->radius() : 0.0f) + 1.0f;
  SpawnShip();
  SpawnEnemy();
  SpawnEnergy();
  if (levelWithMeteors) StartRoutine(SpawnMeteors());
  VT_CharacterController::OnSpherePickup.Subscribe(this, &GameplayManager::OnSpherePickup);
  if (level) {
    level->SetMaxFuelCount(static_cast<float>(energiya_dlya_perhoda));
    level->SetFuel(static_cast<float>(start_level_energy));
  }
  if (_worm) CreateWormController("controller1", _worm, _wormUnderEarth, _maxWormsOnScene, _spawnWarmTime, _one_action);
  if (_wormBig)
    CreateWormController("controller2", _wormBig, _wormUnderEarthBig, _maxWormsOnSceneBig, _spawnWarmTimeBig,
                         _one_big_worm_action);
}

void GameplayManager::SpawnShip() {
  if (!shipplayer) return;
  Vec3 point = Random::onUnitSphere() * radiusPlanet * coeff_planet_distance;
  SceneObject* ship = Instantiate(*shipplayer, point, transform().rotation());
  ship->SetName("space_figher_01");
  // Stood upright at once, as the planet's pull would turn it over its first steps: the
  // follow camera starts behind the ship as it will fly, not behind it lying on its side.
  Transform& t = ship->transform();
  t.SetRotation(FromToRotation(t.up(), Normalized(point)) * t.rotation());
  _shipLanding = Normalized(point) * radiusPlanet;
}

void GameplayManager::SpawnEnemy() {
  if (!vrag) return;
  Vec3 point = Random::onUnitSphere() * 81.75f;
  SceneObject* enemy = Instantiate(*vrag, point, transform().rotation());
  enemy->SetName("vraj");
}

void GameplayManager::CreateWormController(const char* name, const std::shared_ptr<Template>& worm, float underEarth,
                                           int maxWorms, float spawnTime, bool oneAction) {
  SceneObject* holder = SceneObject::Create(name);
  auto* controller = holder->AddComponent<WormController>();
  controller->_underEarth = underEarth;
  controller->_growCoeff = 1.5f;
  controller->addWormSpawn(worm, &transform(), &transform(), planetPosition, radiusPlanet, maxWorms, spawnTime,
                           oneAction);
  _worms.emplace_back(controller);
}

void GameplayManager::SpawnEnergy() {
  if (!energoSphere) return;
  for (int attempt = 0; attempt < MaxEnergospheresOnLevel; ++attempt) {
    radiusOutsidePlanet = Random::onUnitSphere() * radiusPlanet;
    if (Physics::CheckSphere(radiusOutsidePlanet, 8.0f, 1)) continue;
    if (_shipLanding && glm::length(radiusOutsidePlanet - *_shipLanding) < kShipClearance) continue;
    SceneObject* sphere = Instantiate(*energoSphere, radiusOutsidePlanet, transform().rotation(), &transform());
    sphere->transform().LookAt(Vec3(0));
    sphere->transform().Rotate(Vec3(-90, 0, 0), Space::Self);
  }
}

Routine GameplayManager::SpawnMeteors() {
  co_await wait(0.4f);
  for (;;) {
    if (!levelWithMeteors) {
      co_await next_frame();
      co_return;
    }
    if (meteor && currentMeteorsOnLevel < MaxMeteorsOnLevel) {
      radiusOutsidePlanet = Random::onUnitSphere() * radiusPlanet;
      if (!Physics::CheckSphere(radiusOutsidePlanet, 5.0f, 1)) {
        SceneObject* m = Instantiate(*meteor, radiusOutsidePlanet, transform().rotation(), &transform());
        m->transform().LookAt(planetPosition);
        m->transform().Rotate(Vec3(-90, 0, 0), Space::Self);
        ++currentMeteorsOnLevel;
      }
    }
    co_await next_frame();
  }
}

void GameplayManager::Periodspawntime() { periodspawntime = Random::Range(0, meteorNumberHere + 1); }

// The running level, if it is the one this planet was started for. A restart starts the new
// level at once but reloads the scene only at the next frame, so for the rest of that frame
// the old planet's ship still flies: its pickups, crash and fuel drain must not reach the
// level that has just begun.
std::shared_ptr<Vantrel::Save::RuntimeLevel> GameplayManager::OwnLevel() const {
  auto level = RuntimeLevelManager::Instance().Current();
  return level && level == _subscribedLevel.lock() ? level : nullptr;
}

void GameplayManager::OnUpdate() {
  auto level = OwnLevel();
  if (level && level->Fuel() > 0) level->SetFuel(level->Fuel() - Time::deltaTime() * fuelDrainSpeed);
  if (Meteor::timerMeteors == 10) Meteor::timerMeteors = 0;
}

void GameplayManager::OnSpherePickup(bool sameColor) {
  if (auto level = OwnLevel()) level->SpherePicked(sameColor);
}

void GameplayManager::OnFuelOffLimit(bool isWin) {
  if (isWin)
    Win();
  else
    Lose();
}

void GameplayManager::Lose() {
  if (OwnLevel()) RuntimeLevelManager::Instance().FinishCurrentLevel(false);
}

void GameplayManager::Win() {
  levelWithMeteors = false;
  naVzlet = true;
  if (auto* audio = Vantrel::Audio::AudioManager::Instance()) audio->PlayAudio("TakeOff");
}

void GameplayManager::OnDestroy() {
  VT_CharacterController::OnSpherePickup.Unsubscribe(this, &GameplayManager::OnSpherePickup);
  // The level outlives the planet (it is dropped on restart or finish); a stale handler on
  // it would call into a destroyed manager.
  if (auto level = _subscribedLevel.lock()) level->OnFuelOffLimit.Unsubscribe(_fuelLimitSubscription);
  for (auto& worm : _worms)
    if (worm) Destroy(&worm->gameObject());
}

ZEN_REGISTER(GameplayManager, "GameplayManager") {
  t.Field("_worm", &GameplayManager::_worm)
      .Field("_one_action", &GameplayManager::_one_action)
      .Field("_maxWormsOnScene", &GameplayManager::_maxWormsOnScene)
      .Field("_spawnWarmTime", &GameplayManager::_spawnWarmTime)
      .Field("_wormUnderEarth", &GameplayManager::_wormUnderEarth)
      .Field("_wormBig", &GameplayManager::_wormBig)
      .Field("_one_big_worm_action", &GameplayManager::_one_big_worm_action)
      .Field("_maxWormsOnSceneBig", &GameplayManager::_maxWormsOnSceneBig)
      .Field("_spawnWarmTimeBig", &GameplayManager::_spawnWarmTimeBig)
      .Field("_wormUnderEarthBig", &GameplayManager::_wormUnderEarthBig)
      .Field("start_level_energy", &GameplayManager::start_level_energy)
      .Field("fuelDrainSpeed", &GameplayManager::fuelDrainSpeed)
      .Field("energiya_dlya_perhoda", &GameplayManager::energiya_dlya_perhoda)
      .Field("fir2", &GameplayManager::fir2)
      .Field("fir3", &GameplayManager::fir3)
      .Field("_robot", &GameplayManager::_robot)
      .Field("fir5", &GameplayManager::fir5)
      .Field("fir6", &GameplayManager::fir6)
      .Field("rocket", &GameplayManager::rocket)
      .Field("clouds", &GameplayManager::clouds)
      .Field("vrag", &GameplayManager::vrag)
      .Field("planetPosition", &GameplayManager::planetPosition)
      .Field("poryadkovijNomerPlaneti", &GameplayManager::poryadkovijNomerPlaneti)
      .Field("naVzlet", &GameplayManager::naVzlet)
      .Field("coeff_planet_distance", &GameplayManager::coeff_planet_distance)
      .Field("meteorScript", &GameplayManager::meteorScript)
      .Field("shipplayer", &GameplayManager::shipplayer)
      .Field("levelWithMeteors", &GameplayManager::levelWithMeteors)
      .Field("colorsCountOnStage", &GameplayManager::colorsCountOnStage)
      .Field("MaxEnergospheresOnLevel", &GameplayManager::MaxEnergospheresOnLevel)
      .Field("MaxMeteorsOnLevel", &GameplayManager::MaxMeteorsOnLevel)
      .Field("currentMeteorsOnLevel", &GameplayManager::currentMeteorsOnLevel, zen::kHidden)
      .StaticField("meteorNumberHere", &GameplayManager::meteorNumberHere)
      .StaticField("periodspawntime", &GameplayManager::periodspawntime)
      .Method("Lose", &GameplayManager::Lose)
      .Method("Win", &GameplayManager::Win)
      .Method("Periodspawntime", &GameplayManager::Periodspawntime);
}
