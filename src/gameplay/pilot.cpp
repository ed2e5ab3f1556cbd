// Pilot: chooses a turn each frame and feeds it to the input layer for the next frame.
#include "gameplay/pilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/input_state.h"
#include "engine/render/camera.h"
#include "gameplay/ship.h"
#include "gameplay/spheres.h"

using namespace zen;

namespace {
constexpr float kTurnRadius = 11.0f;  // spheres closer than this off to the side are out of reach
constexpr float kLookAhead = 13.0f;   // how far ahead the pilot watches for things to avoid
constexpr float kSphereClearance = 4.0f;
constexpr float kHazardClearance = 5.5f;
constexpr float kDeadZone = 0.06f;    // no turn for a target this close to straight ahead
}  // namespace

int Pilot::Decide() const {
  SceneObject* shipObject = SceneObject::Find("space_figher_01");
  if (!shipObject) return 0;
  auto* ship = shipObject->GetComponent<VT_CharacterController>();
  if (!ship) return 0;
  const Transform& t = shipObject->transform();
  const Vec3 pos = t.position(), fwd = t.forward(), right = t.right(), up = t.up();
  auto tangent = [&](const Vec3& to) { return to - up * glm::dot(to, up); };

  // First keep clear of what lies on the path: spheres of other colours and hazards.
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
  std::vector<std::pair<Vec3, ZenthoFuelScript*>> wanted;
  for (auto& go : Engine::Current().objects()) {
    auto* sphere = go->GetComponent<ZenthoFuelScript>();
    if (!sphere || !sphere->graphic()) continue;  // hidden spheres cannot be collected
    Vec3 centre = sphere->graphic()->transform().position();
    if (sphere->fuelColor == ship->colorType) wanted.emplace_back(centre, sphere);
    else consider(centre, kSphereClearance);
  }
  for (SceneObject* hazard : SceneObject::FindGameObjectsWithTag("palnet"))
    if (glm::length(hazard->transform().position()) > 1.0f) consider(hazard->transform().position(), kHazardClearance);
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
  SceneObject* shipObject = SceneObject::Find("space_figher_01");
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
