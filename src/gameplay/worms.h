// Worms: controllers spawn worms on a randomised timer (or all at once) and step each
// worm's state machine: buried, rising and spinning, playing its clip, gone.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

// Splits the work between WormController, which decides when and where worms appear, and
// WormAbility, which carries one worm through its states. The ability has no OnUpdate of its own:
// it moves only when the controller calls updateStateWorm. Its two timed steps, the delay before
// rising and the clip, are routines that advance the state by themselves.
class WormAbility : public zen::Behaviour {
  ZEN_OBJECT(WormAbility, zen::Behaviour)
 public:
  enum class State : int { idle = 0, grow = 1, play = 2, finish = 3 };

  void setObject(zen::SceneObject* obj);
  void setMoveTarget(const zen::Vec3& pos);
  void startDecal(const zen::Vec3& look, const zen::Vec3& pos, const zen::Transform& trans);
  // Returns at once; the rise begins after a delay, so setMoveTarget has to be called before that
  // delay ends.
  void Grow(const zen::Vec3& look, const zen::Vec3& pos, const zen::Transform& trans);
  void updateStateWorm();
  State getState() const { return _stateObj; }
  bool isFinishState() const { return _stateObj == State::finish; }
  void finish();

  zen::SceneObject* object() const { return _object.get(); }

 private:
  zen::Routine growWait(float tm, zen::Vec3 look, zen::Vec3 pos, zen::Quat rotation);
  zen::Routine startAnim();
  static zen::SceneObject* GetChildWithName(zen::SceneObject* obj, std::string_view name);
  // Clones a switched-off child of the worm at `pos`, under the worm's parent, facing `look`.
  zen::SceneObject* PlaceEffect(zen::SceneObject& child, const zen::Vec3& look, const zen::Vec3& pos,
                                const zen::Quat& rotation);
  static void SettleOnGround(zen::SceneObject& mark, const zen::Transform& planet);

  zen::Ref<zen::SceneObject> _object;
  State _stateObj = State::idle;
  zen::Vec3 _targetGrow{1, 1, 1};
};

class WormController : public zen::Behaviour {
  ZEN_OBJECT(WormController, zen::Behaviour)
 public:
  // Entries can become empty between spawns, so check each one before use.
  std::vector<zen::Ref<WormAbility>> _worms;
  std::shared_ptr<zen::Template> _worm;
  int _maxWormsOnScene = 4;
  float _spawnWarmTime = 4.0f;
  // How far below the planet's radius a worm starts.
  float _underEarth = 20.0f;
  // Share of that depth the worm climbs: 0.5 with a depth of 20 raises it 10 units.
  float _growCoeff = 1.0f;

  void addWormSpawn(std::shared_ptr<zen::Template> worm, zen::Transform* parentInst, zen::Transform* planetTransform,
                    const zen::Vec3& planetPosition, float radiusPlanet, int maxWorms, float spawnTime, bool oneAction);
  void OnUpdate() override;

  float timeToSpawn() const { return _timeToSpawnWarm; }

 private:
  void enemiesSpawn();
  void updateWorms();

  zen::Ref<zen::Transform> _parentTransform;
  zen::Ref<zen::Transform> _planetTransform;
  float _timeToSpawnWarm = 0.0f;
  bool _generate_block = false;
  zen::Vec3 _planetPosition{0};
  float _radiusPlanet = 0.0f;
  // Starts true so that the first update spawns without waiting for the timer.
  bool _generate = true;
  bool _OneAction = false;
};
