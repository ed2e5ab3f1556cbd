// WormController and WormAbility.
#include "gameplay/worms.h"

#include <algorithm>

#include "engine/render/animation.h"
#include "engine/render/renderer.h"

using namespace zen;

// ---- WormController ----------------------------------------------------------------------------

void WormController::addWormSpawn(std::shared_ptr<Template> worm, Transform* parentInst, Transform* planetTransform,
                                  const Vec3& planetPosition, float radiusPlanet, int maxWorms, float spawnTime,
                                  bool oneAction) {
  _worm = std::move(worm);
  _parentTransform = Ref<Transform>(parentInst);
  _planetTransform = Ref<Transform>(planetTransform);
  _planetPosition = planetPosition;
  _radiusPlanet = radiusPlanet;
  _maxWormsOnScene = maxWorms;
  _OneAction = oneAction;
  // The timer does not delay the first spawn, because _generate starts true and the next OnUpdate
  // acts on it.
  _spawnWarmTime = _timeToSpawnWarm = oneAction ? 0.0f : spawnTime;
}

void WormController::OnUpdate() {
  if (_generate && !_generate_block) {
    if (_OneAction) {
      for (int k = 0; k < _maxWormsOnScene; ++k) enemiesSpawn();
      // The whole batch comes in one frame, and this block then keeps the timer from starting
      // another.
      _generate_block = true;
    } else {
      enemiesSpawn();
    }
    _generate = false;
    // The spread changes each interval: a base of 4 s gives waits between 2.5 and 5.5 s.
    _timeToSpawnWarm = _spawnWarmTime + Random::Range(-1.5f, 1.5f);
  }
  updateWorms();
  _timeToSpawnWarm -= Time::deltaTime();
  if (_timeToSpawnWarm <= 0.0f) _generate = true;
}

void WormController::enemiesSpawn() {
  Vec3 dir = Random::onUnitSphere();
  Vec3 start = dir * (_radiusPlanet - _underEarth);
  // Worms destroyed elsewhere leave empty references; dropping them first frees their places under
  // the limit.
  std::erase_if(_worms, [](const Ref<WormAbility>& w) { return !w; });
  // At the limit the spawn is skipped, not queued, so the next try comes after another full
  // interval.
  if (!_worm || static_cast<int>(_worms.size()) >= _maxWormsOnScene) return;
  SceneObject* holder = SceneObject::Create("SomeObjName");
  auto* ability = holder->AddComponent<WormAbility>();
  Quat rotation = _planetTransform ? _planetTransform->rotation() : Identity();
  SceneObject* clone = Instantiate(*_worm, start, rotation);
  clone->transform().LookAt(_planetPosition);
  // The worm rises along its own up axis, so after facing the planet's centre it is tipped by 90
  // degrees to point that axis outward.
  clone->transform().Rotate(Vec3(-90, 0, 0), Space::Self);
  if (_parentTransform) clone->transform().SetParent(_parentTransform.get(), true);
  // Read after the turn and the re-parenting, since it uses the final pose. With the defaults 20
  // and 1 the target lies 20 units along the worm's up axis.
  Vec3 target = clone->transform().position() + clone->transform().up() * (_underEarth * _growCoeff);
  // Must come before startDecal and Grow, which look up their effects among this object's
  // children.
  ability->setObject(clone);
  Transform& trans = _planetTransform ? *_planetTransform : transform();
  ability->startDecal(_planetPosition, dir * _radiusPlanet, trans);
  ability->setMoveTarget(target);
  ability->Grow(_planetPosition, dir * (_radiusPlanet + 2.0f), trans);
  _worms.emplace_back(ability);
}

void WormController::updateWorms() {
  for (size_t k = 0; k < _worms.size(); ++k) {
    WormAbility* worm = _worms[k].get();
    if (!worm) continue;
    worm->updateStateWorm();
    // updateStateWorm has already destroyed the worm's body by now, so only the ability is left to
    // remove. Worms later in the list miss their update for this frame.
    if (worm->isFinishState()) {
      _worms.erase(_worms.begin() + static_cast<std::ptrdiff_t>(k));
      Destroy(worm);
      break;  // at most one worm retires per frame
    }
  }
}

// ---- WormAbility ---------------------------------------------------------------------------------

void WormAbility::setObject(SceneObject* obj) { _object = Ref<SceneObject>(obj); }
void WormAbility::setMoveTarget(const Vec3& pos) { _targetGrow = pos; }

SceneObject* WormAbility::GetChildWithName(SceneObject* obj, std::string_view name) {
  if (!obj) return nullptr;
  // Searches direct children only, by exact name.
  for (Transform* child : obj->transform().children())
    if (child->name() == name) return &child->gameObject();
  return nullptr;
}

SceneObject* WormAbility::PlaceEffect(SceneObject& child, const Vec3& look, const Vec3& pos, const Quat& rotation) {
  SceneObject* effect = Instantiate(child, pos, rotation);
  effect->SetActive(true);
  // The effect hangs beside the worm, not under it, so it neither rises nor spins with the worm
  // and is not destroyed along with it.
  if (Transform* parent = _object->transform().parent()) effect->transform().SetParent(parent, true);
  effect->transform().LookAt(look);
  return effect;
}

void WormAbility::startDecal(const Vec3& look, const Vec3& pos, const Transform& trans) {
  // Hidden until growWait places a visible copy at the moment the worm starts to rise.
  if (SceneObject* stones = GetChildWithName(_object.get(), "fx_stones")) stones->SetActive(false);
  SceneObject* decal = GetChildWithName(_object.get(), "decal");
  if (!decal) return;
  decal->SetActive(false);
  SettleOnGround(*PlaceEffect(*decal, look, pos, trans.rotation()), trans);
}

// The mark is placed at the planet's radius, where the ship flies, but generated ground
// rises and falls below it: there the mark would stand in the air over a valley or lie
// buried under a hill, so it is moved along its direction down to the ground.
void WormAbility::SettleOnGround(SceneObject& mark, const Transform& planet) {
  auto* ground = planet.gameObject().GetComponent<PlanetGenerator>();
  if (!ground) return;
  // Working in the planet's local space keeps the result right under its rotation and scale. A
  // mark at local (0, 0, 100) over ground of radius 97 moves to (0, 0, 97).
  const Vec3 local = planet.InverseTransformPoint(mark.transform().position());
  const float height = ground->GroundRadius(local);
  if (height <= 0) return;
  mark.transform().SetPosition(planet.TransformPoint(glm::normalize(local) * height));
}

void WormAbility::Grow(const Vec3& look, const Vec3& pos, const Transform& trans) {
  StartRoutine(growWait(2.2f, look, pos, trans.rotation()));
}

// The vectors and rotation are taken by value because the routine resumes after the caller's
// locals are gone.
Routine WormAbility::growWait(float tm, Vec3 look, Vec3 pos, Quat rotation) {
  co_await wait(tm);
  _stateObj = State::grow;
  // If the worm's object has gone during the wait, the lookup returns null and no effect is
  // placed.
  if (SceneObject* stones = GetChildWithName(_object.get(), "fx_stones")) PlaceEffect(*stones, look, pos, rotation);
}

void WormAbility::updateStateWorm() {
  if (_stateObj == State::grow && _object) {
    Transform& t = _object->transform();
    Vec3 pos = t.position();
    Vec3 toTarget = _targetGrow - pos;
    float step = 10.0f * Time::deltaTime();
    float dist = glm::length(toTarget);
    // Snaps to the target when one step would reach it, which prevents overshooting; the
    // tiny-distance test avoids dividing by zero.
    t.SetPosition(dist <= step || dist < 1e-6f ? _targetGrow : pos + toTarget / dist * step);
    // Being within 1 unit counts as arrived, so a 20-unit climb at 10 units per second takes about
    // 1.9 s. Leaving the grow state here ensures the clip routine starts once.
    if (glm::length(_targetGrow - t.position()) < 1.0f) {
      _stateObj = State::play;
      StartRoutine(startAnim());
    }
    // Drawn anew each frame, so the spin flickers between 100 and 300 degrees per second.
    float s = Random::Range(0.5f, 1.5f);
    t.Rotate(vec3::up, 200.0f * Time::deltaTime() * s, Space::Self);
  }
  if (_stateObj == State::finish) finish();
}

Routine WormAbility::startAnim() {
  if (_object)
    if (auto* anim = _object->GetComponent<Animation>()) anim->Play("Take 001");
  // The wait runs even when there is no Animation, so the worm still reaches its finish state.
  co_await wait(3.1f);
  _stateObj = State::finish;
}

void WormAbility::finish() {
  _stateObj = State::finish;
  if (_object) Destroy(_object.get());
  // Clearing the reference makes a second finish() harmless, since there is nothing left to
  // destroy.
  _object.reset();
}

ZEN_REGISTER(WormAbility, "WormAbility") {
  t.Method("finish", &WormAbility::finish).Method("updateStateWorm", &WormAbility::updateStateWorm);
}

ZEN_REGISTER(WormController, "WormController") {
  t.Field("_worm", &WormController::_worm)
      .Field("_maxWormsOnScene", &WormController::_maxWormsOnScene)
      .Field("_spawnWarmTime", &WormController::_spawnWarmTime)
      .Field("_underEarth", &WormController::_underEarth)
      .Field("_growCoeff", &WormController::_growCoeff);
}
