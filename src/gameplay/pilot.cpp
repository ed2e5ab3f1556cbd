// Pilot: chooses a turn each frame and feeds it to the input layer for the next frame.
#include "gameplay/pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/input_state.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "gameplay/enemy.h"
#include "gameplay/meteors.h"
#include "gameplay/ship.h"
#include "gameplay/spheres.h"

using namespace zen;

// Something moving that would end the ship on contact, as the player sees it: where it is,
// where it is heading and how big it is.
struct MovingThreat {
  Vec3 position;
  Vec3 velocity;
  float radius;
};

namespace {
constexpr float kTurnRadius = 11.0f;  // spheres closer than this off to the side are out of reach
constexpr float kLookAhead = 13.0f;   // how far ahead the pilot watches for things to avoid
constexpr float kSphereClearance = 4.0f;
constexpr float kHazardClearance = 5.5f;
constexpr float kDeadZone = 0.06f;  // no turn for a target this close to straight ahead
constexpr float kShipRadius = 1.0f;
constexpr float kForesight = 1.3f;  // seconds ahead that moving threats are projected
constexpr float kForesightStep = 0.05f;

// What the pilot sees of the level this frame.
struct Survey {
  std::vector<ZenthoFuelScript*> spheres;  // shown ones
  std::vector<Vec3> hazards;               // standing ground the ship must not touch
  std::vector<MovingThreat> threats;       // falling meteors, the enemy and its fire
};

Vec3 VelocityOf(const EnemyController& enemy) {
  const Transform& t = enemy.transform();
  return t.TransformDirection(Normalized(Vec3(enemy.first, enemy.second, enemy.third))) * enemy.moveSpeed;
}

// The jet of a hostile effect as far as its flames reach, carried along by the ship that
// fires it.
void AddFire(const SceneObject& go, std::vector<MovingThreat>& threats) {
  auto* fire = go.GetComponent<ParticleSystem>();
  if (!fire || !fire->isEmitting()) return;
  const Transform& t = go.transform();
  const float reach = fire->speed * fire->lifetime;
  auto* carrier = go.GetComponentInParent<EnemyController>();
  const Vec3 carried = carrier ? VelocityOf(*carrier) : Vec3(0);
  for (float d = 0; d <= reach; d += 1.5f) threats.push_back({t.position() + t.forward() * d, carried, 1.6f});
}

// One pass over the scene, telling behaviours apart by their registered type (much cheaper
// than a cast per object and type).
Survey Look() {
  static const TypeInfo& sphereType = ZenthoFuelScript::StaticType();
  static const TypeInfo& meteorType = ZenthosMeteor::StaticType();
  static const TypeInfo& enemyType = EnemyController::StaticType();
  static const TypeInfo& fireType = ParticleDestroyShip::StaticType();
  Survey survey;
  for (auto& owned : Engine::Current().objects()) {
    SceneObject& go = *owned;
    if (!go.IsAlive() || !go.activeInHierarchy()) continue;
    bool meteor = false;
    for (auto& c : go.components()) {
      const TypeInfo& type = c->GetType();
      if (&type == &sphereType) {
        auto* sphere = static_cast<ZenthoFuelScript*>(c.get());
        if (sphere->graphic()) survey.spheres.push_back(sphere);  // hidden spheres cannot be collected
      } else if (&type == &meteorType) {
        meteor = true;
        survey.threats.push_back({go.transform().position(), go.transform().forward() * 5.0f, 1.4f});
      } else if (&type == &fireType) {
        AddFire(go, survey.threats);
      } else if (type.DerivesFrom(enemyType)) {
        survey.threats.push_back(
            {go.transform().position(), VelocityOf(*static_cast<EnemyController*>(c.get())), 2.0f});
      }
    }
    if (!meteor && go.CompareTag("palnet") && glm::length(go.transform().position()) > 1.0f)
      survey.hazards.push_back(go.transform().position());
  }
  return survey;
}
}  // namespace

// The earliest predicted contact with a moving threat within the foresight, if any: the side
// to turn away to (-1 left, +1 right).
int Pilot::DodgeMovingThreats(const Transform& ship, float speed, const std::vector<MovingThreat>& threats) const {
  const Vec3 pos = ship.position(), fwd = ship.forward(), right = ship.right();
  // Only threats that could close the distance within the foresight at their speed and
  // the ship's are followed step by step (with slack for rounding, so none is missed).
  std::vector<const MovingThreat*> near;
  near.reserve(threats.size());
  for (const MovingThreat& th : threats) {
    const float reach = (glm::length(th.velocity) + std::abs(speed)) * kForesight;
    if (glm::distance(th.position, pos) - reach < th.radius + kShipRadius + 1.2f + 0.5f) near.push_back(&th);
  }
  if (near.empty()) return 0;
  for (float tau = 0; tau <= kForesight; tau += kForesightStep) {
    const Vec3 shipAt = pos + fwd * speed * tau;
    for (const MovingThreat* threat : near) {
      const MovingThreat& th = *threat;
      const Vec3 at = th.position + th.velocity * tau;
      const float clearance = th.radius + kShipRadius + 1.2f;
      if (glm::distance(at, shipAt) < clearance) return glm::dot(at - shipAt, right) > 0 ? -1 : 1;
    }
  }
  return 0;
}

SceneObject* Pilot::Ship() const {
  if (!ship_) ship_ = Ref<SceneObject>(SceneObject::Find("space_figher_01"));
  return ship_.get();
}

int Pilot::Decide() const {
  SceneObject* shipObject = Ship();
  if (!shipObject) return 0;
  auto* ship = shipObject->GetComponent<VT_CharacterController>();
  if (!ship) return 0;
  const Transform& t = shipObject->transform();
  const Vec3 pos = t.position(), fwd = t.forward(), right = t.right(), up = t.up();
  auto tangent = [&](const Vec3& to) { return to - up * glm::dot(to, up); };

  // Keep clear first of standing hazards on the path, then of what moves toward it (meteors,
  // the enemy and its fire), then of spheres of other colours.
  float nearestThreat = kLookAhead;
  int dodge = 0;
  auto consider = [&](const Vec3& where, float clearance) {
    Vec3 to = tangent(where - pos);
    float ahead = glm::dot(to, fwd), lateral = glm::dot(to, right);
    if (ahead > 0 && ahead < nearestThreat && std::abs(lateral) < clearance) {
      nearestThreat = ahead;
      dodge = lateral > 0 ? -1 : 1;
    }
  };
  const Survey survey = Look();
  for (const Vec3& hazard : survey.hazards) consider(hazard, kHazardClearance);
  if (dodge != 0) return dodge;
  if (int away = DodgeMovingThreats(t, ship->moveSpeed, survey.threats)) return away;

  std::vector<std::pair<Vec3, ZenthoFuelScript*>> wanted;
  for (ZenthoFuelScript* sphere : survey.spheres) {
    Vec3 centre = sphere->graphic()->transform().position();
    if (sphere->fuelColor == ship->colorType)
      wanted.emplace_back(centre, sphere);
    else
      consider(centre, kSphereClearance);
  }
  if (dodge != 0) return dodge;

  // Then head for the sphere of the ship's colour that is cheapest to reach.
  float best = std::numeric_limits<float>::max();
  Vec3 bestDir(0);
  for (auto& [centre, sphere] : wanted) {
    Vec3 to = tangent(centre - pos);
    float dist = glm::length(to);
    if (dist < 1e-3f) continue;
    Vec3 dir = to / dist;
    float sideways = std::abs(glm::dot(dir, right)) * dist;
    bool ahead = glm::dot(dir, fwd) > 0;
    if (!ahead && dist < 2 * kTurnRadius && sideways < kTurnRadius) continue;  // inside the turning circle
    float cost = dist + (1.0f - glm::dot(dir, fwd)) * 25.0f;
    if (cost < best) {
      best = cost;
      bestDir = dir;
    }
  }
  if (glm::length(bestDir) < 1e-4f) return 0;
  float side = glm::dot(bestDir, right);
  if (glm::dot(bestDir, fwd) < 0) return side >= 0 ? 1 : -1;  // behind: turn the shorter way
  if (side > kDeadZone) return 1;
  if (side < -kDeadZone) return -1;
  return 0;
}

void Pilot::Hold(int side) {
  InputState& input = InputState::Of(Engine::Current());
  Camera* camera = Camera::main();
  SceneObject* shipObject = Ship();
  auto* ship = shipObject ? shipObject->GetComponent<VT_CharacterController>() : nullptr;
  if (side == 0 || !camera || !ship || !ship->spawn) {
    if (held_ != 0) input.Push(RawInputEvent(RawInputEvent::Type::PointerUp, input.pointer.position));
    held_ = 0;
    return;
  }
  // The ship turns toward the side of the screen the pointer is on, measured from its
  // reference point, whatever the distance: a quarter of the screen is plenty.
  float refX = camera->WorldToScreenPoint(ship->spawn->position()).x;
  float width = static_cast<float>(camera->pixelWidth());
  Vec2 p(std::clamp(refX + side * width * 0.25f, 1.0f, width - 1.0f), camera->pixelHeight() * 0.5f);
  if ((side > 0 && p.x <= refX) || (side < 0 && p.x >= refX)) p.x = refX + static_cast<float>(side);
  input.Push(RawInputEvent(RawInputEvent::Type::PointerMove, p));
  if (held_ == 0) input.Push(RawInputEvent(RawInputEvent::Type::PointerDown, p));
  held_ = side;
}

void Pilot::OnLateUpdate() { Hold(Decide()); }

void Pilot::OnDestroy() {
  Engine* engine = Engine::CurrentOrNull();
  if (held_ == 0 || !engine) return;
  InputState& input = InputState::Of(*engine);
  input.Push(RawInputEvent(RawInputEvent::Type::PointerUp, input.pointer.position));
  held_ = 0;
}

ZEN_REGISTER(Pilot, "Pilot") {}
