// The player's ship: travels along its own fixed direction, turns while the player holds
// a finger left or right of it, picks up energy spheres (raising the class-wide pickup
// event), changes colour at random, crashes on the planet's surface and takes off after a
// win. The presence of VT_CharacterController on an object marks it as the player's ship.
#pragma once
#include <array>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace zen {
class RigidBody;
}

// The four ship and sphere colours; a level uses the first 2, 3 or 4.
enum class ColorType : int { Red = 0, Blue = 1, Green = 2, Yellow = 3 };
const char* ColorTypeName(ColorType c);  // "Red", "Blue", ...

class VT_CharacterController : public zen::Behaviour {
  ZEN_OBJECT(VT_CharacterController, zen::Behaviour)
 public:
  // Callback type of the pickup event: whether the sphere's colour matched the ship's.
  using onSpherePickup = zen::Event<bool>::Callback;

  float moveSpeed = 15.0f;
  zen::Vec3 moveDir{0};
  zen::Ref<zen::RigidBody> rb;
  std::shared_ptr<zen::Template> deathship;
  static inline bool deadshippo = false;
  // What the camera looks at: the placeholder while the ship lives, the wreck after a crash.
  static inline zen::Ref<zen::SceneObject> obshijDeathship;
  zen::Ref<zen::SceneObject> zaglushka;
  zen::Ref<zen::SceneObject> targetDlyaKameru;
  bool projectile = false;
  zen::Ref<zen::Transform> spawn;
  zen::Ref<zen::SceneObject> projectiles;
  float first = 0.0f, second = 0.0f, third = 0.0f;
  float smoothTime = 0.1f;
  static inline int setaactive = 1;
  zen::Ref<zen::SceneObject> blockbuttton;
  static inline bool blockButton = false;
  std::array<zen::Ref<zen::SceneObject>, 4> EngineVFX;  // indexed by ColorType
  int one_use_color = -1;
  ColorType colorType = ColorType::Red;
  // Raised once for every energy sphere the ship touches; starts with no subscribers.
  static inline zen::Event<bool> OnSpherePickup;
  zen::Ref<zen::SceneObject> deaaadshp;

  // Raises OnSpherePickup when anyone listens.
  static void RaiseSpherePickup(bool sameColor) {
    if (OnSpherePickup.HasSubscribers()) OnSpherePickup.Raise(sameColor);
  }

  void Reset();  // authoring: fills EngineVFX from the children named <colour>_engine_vfx

  void OnCreate() override;
  void OnUpdate() override;
  void OnPhysicsStep() override;
  void OnTriggerEnter(zen::Collider& other) override;
  void OnCollisionEnter(const zen::Collision& collision) override;
  void OnDestroy() override;

 private:
  void ChangeGraphicColor();
  zen::Routine SetRandomColor();
  void Steer();
};
