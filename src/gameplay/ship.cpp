// VT_CharacterController: steering, travel, pickups, colour changes, crash and take-off.
#include "gameplay/ship.h"

#include <algorithm>
#include <cctype>

#include "audio/audio_manager.h"
#include "engine/core/log.h"
#include "engine/input/actions.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "gameplay/gravity.h"
#include "gameplay/manager.h"
#include "gameplay/spheres.h"
#include "save/level_manager.h"
#include "toolbox/extensions.h"

using namespace zen;

// Runs the player's ship: each frame OnUpdate picks the local travel direction and steers, and
// each physics step moves the body along that direction. Touching a sphere raises the pickup
// event, may roll a new colour and sends the sphere into hiding. Hitting an object tagged "palnet"
// reports the loss, sets the static deadshippo flag and destroys the ship. That flag stops
// updates, physics steps and further crashes until the next ship's OnCreate clears it.
const char* ColorTypeName(ColorType c) {
  switch (c) {
    case ColorType::Red: return "Red";
    case ColorType::Blue: return "Blue";
    case ColorType::Green: return "Green";
    case ColorType::Yellow: return "Yellow";
  }
  return "?";
}

namespace {
// "red" for Red: the engine effects' names and the log's markup colours.
std::string LowerColorName(ColorType c) {
  std::string name = ColorTypeName(c);
  // The character is taken as unsigned because tolower is undefined for negative values.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return name;
}
}  // namespace

void VT_CharacterController::OnCreate() {
  if (targetDlyaKameru) targetDlyaKameru->SetName("noremak");
  // The camera target and the crash flag are static and outlive a ship, so each new one puts them
  // back.
  obshijDeathship = zaglushka;
  deadshippo = false;
  ChangeGraphicColor();
}

void VT_CharacterController::ChangeGraphicColor() {
  // With no forced colour (-1) this lights the entry matching colorType and switches the others
  // off. With a forced colour it switches all of them off, and the next step lights one.
  for (size_t k = 0; k < EngineVFX.size(); ++k)
    if (EngineVFX[k])
      EngineVFX[k]->SetActive(static_cast<int>(k) == static_cast<int>(colorType) && one_use_color == -1);
  if (one_use_color >= 0 && one_use_color < 4) {
    if (EngineVFX[static_cast<size_t>(one_use_color)]) EngineVFX[static_cast<size_t>(one_use_color)]->SetActive(true);
    // The forced colour also becomes the ship's real colour, so pickups are matched against it:
    // one_use_color 2 makes the ship Green.
    colorType = static_cast<ColorType>(one_use_color);
  }
}

void VT_CharacterController::OnUpdate() {
  if (deadshippo) return;
  auto* gravityBody = GetComponent<GravityBody>();
  if (GameplayManager::instance && GameplayManager::instance->naVzlet) {
    if (gravityBody) gravityBody->SetEnabled(false);
    // Take-off overrides the authored direction on every frame while the flag is up. With first at
    // 0, (0, 10, -1) normalises to about (0, 0.995, -0.1), almost straight along the ship's up
    // axis.
    second = 10.0f;
    third = -1.0f;
  } else if (gravityBody) {
    gravityBody->SetEnabled(true);
  }
  // Only the proportions of the three numbers matter here; the speed comes from moveSpeed.
  moveDir = Normalized(Vec3(first, second, third));
  Steer();
}

void VT_CharacterController::Steer() {
  Camera* camera = Camera::main();
  if (!camera || !spawn) return;
  float pointerX = Input::pointerPosition().x;
  // Projecting the spawn point puts it in the same screen coordinates as the pointer, so the two x
  // values can be compared.
  float referenceX = camera->WorldToScreenPoint(spawn->position()).x;
  // A held pointer steers by its side of the ship; without one, the left and right keys
  // and the gamepad hold that side.
  int side = 0;
  if (Input::GetPointer())
    side = pointerX > referenceX ? 1 : pointerX < referenceX ? -1 : 0;
  else
    side = Actions::Horizontal();
  // blockButton stops turning only; the ship keeps travelling in OnPhysicsStep.
  if (side == 0 || blockButton) return;
  Transform& t = transform();
  // 85 degrees per second, so a 0.02 s frame turns the ship 1.7 degrees.
  float angle = 85.0f * Time::deltaTime();
  if (side > 0) {
    if (rb) rb->AddRelativeTorque(Vec3(100, 100, 0), ForceMode::Force);
    t.RotateAround(t.position(), t.up(), angle);
  } else {
    if (rb) rb->AddRelativeTorque(Vec3(-100, 100, 0), ForceMode::Force);
    t.RotateAround(t.position(), -t.up(), angle);
  }
}

void VT_CharacterController::OnPhysicsStep() {
  if (Vantrel::Save::RuntimeLevelManager::Instance().IsPaused() || deadshippo || !rb) return;
  // moveDir is local to the ship, so a turn made in Steer bends the path without changing moveDir.
  // At speed 15 a 0.02 s step covers 0.3 units, given an unscaled transform.
  Vec3 step = transform().TransformDirection(moveDir * moveSpeed * Time::deltaTime());
  rb->MovePosition(rb->position() + step);
}

void VT_CharacterController::OnTriggerEnter(Collider& other) {
  auto* sphere = other.gameObject().GetComponent<ZenthoFuelScript>();
  if (!sphere) return;
  // Compared before SetRandomColor starts, because that routine can change colorType and the
  // result must describe the ship as it touched the sphere.
  bool sameColor = sphere->fuelColor == colorType;
  RaiseSpherePickup(sameColor);
  if (auto* audio = Vantrel::Audio::AudioManager::Instance())
    audio->PlayAudio(sameColor ? "SpherePickup" : "WrongPickup");
  StartRoutine(SetRandomColor());
  sphere->SpawnNewFuelPublic();
}

Routine VT_CharacterController::SetRandomColor() {
  // A roll of 50 or more, or a forced colour, keeps the current colour and only refreshes the
  // engine effects.
  if (Random::Range(0, 100) >= 50 || one_use_color != -1) {
    ChangeGraphicColor();
    co_await next_frame();
    co_return;
  }
  // Without a manager the ship draws from the first two colours, the same fallback the spheres
  // use.
  int colours = GameplayManager::instance ? GameplayManager::instance->colorsCountOnStage : 2;
  for (;;) {
    auto c = static_cast<ColorType>(Random::Range(0, colours));
    // Drawing the current colour again costs a frame and another roll, so the loop ends only on a
    // real change. It needs at least two colours to choose from: with one, a Red ship would roll
    // Red for ever.
    if (c == colorType) {
      co_await next_frame();
      continue;
    }
    LogInfo("ship", "<color={0}>сменил цвет на {1}</color>", LowerColorName(c), ColorTypeName(c));
    // The colour counts for pickups at once, while the engine effects follow a frame later.
    colorType = c;
    co_await next_frame();
    ChangeGraphicColor();
    co_await next_frame();
    co_return;
  }
}

void VT_CharacterController::OnCollisionEnter(const Collision& collision) {
  if (deadshippo || !collision.gameObject || !collision.gameObject->CompareTag("palnet")) return;
  // The wreck copies the ship's position and rotation, so it is made while the ship still exists.
  if (deathship) deaaadshp = Ref<SceneObject>(Instantiate(*deathship, transform().position(), transform().rotation()));
  if (auto* audio = Vantrel::Audio::AudioManager::Instance()) audio->PlayAudio("Crash");
  if (GameplayManager::instance) GameplayManager::instance->Lose();
  // Set before Destroy so that OnDestroy can tell a crash from other removals, such as a scene
  // change, and so that another contact is ignored.
  deadshippo = true;
  Destroy(&gameObject());
}

void VT_CharacterController::OnDestroy() {
  // Only a crash hands the wreck to the camera; on other removals the target stays as it was.
  if (deadshippo) obshijDeathship = deaaadshp;
}

void VT_CharacterController::Reset() {
  for (size_t k = 0; k < 4 && k < EngineVFX.size(); ++k) {
    // Slot 2, for example, looks for "green_engine_vfx". A missing child leaves the slot empty,
    // which ChangeGraphicColor skips.
    Transform* found =
        CustomExtensions::FindChildRecursive(transform(), LowerColorName(static_cast<ColorType>(k)) + "_engine_vfx");
    EngineVFX[k] = found ? Ref<SceneObject>(&found->gameObject()) : Ref<SceneObject>();
  }
}

ZEN_REGISTER(VT_CharacterController, "VT_CharacterController") {
  t.Field("moveSpeed", &VT_CharacterController::moveSpeed)
      .Field("rb", &VT_CharacterController::rb)
      .Field("deathship", &VT_CharacterController::deathship)
      .Field("zaglushka", &VT_CharacterController::zaglushka)
      .Field("targetDlyaKameru", &VT_CharacterController::targetDlyaKameru)
      .Field("projectile", &VT_CharacterController::projectile)
      .Field("spawn", &VT_CharacterController::spawn)
      .Field("projectiles", &VT_CharacterController::projectiles)
      .Field("first", &VT_CharacterController::first)
      .Field("second", &VT_CharacterController::second)
      .Field("third", &VT_CharacterController::third)
      .Field("smoothTime", &VT_CharacterController::smoothTime)
      .Field("blockbuttton", &VT_CharacterController::blockbuttton)
      .Field("EngineVFX", &VT_CharacterController::EngineVFX)
      .Field("one_use_color", &VT_CharacterController::one_use_color)
      .Field("colorType", &VT_CharacterController::colorType)
      .StaticField("deadshippo", &VT_CharacterController::deadshippo)
      .StaticField("blockButton", &VT_CharacterController::blockButton)
      .StaticField("setaactive", &VT_CharacterController::setaactive)
      .Method("Reset", &VT_CharacterController::Reset);
}
