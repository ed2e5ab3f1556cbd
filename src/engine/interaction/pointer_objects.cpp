// Pointer presses on scene objects: a layer above input, physics and rendering, since it
// needs all three (the pointer, the main camera's ray and the colliders it meets).
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/safe_call.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/registration.h"
#include "engine/render/camera.h"

namespace zen {
namespace {

// Pointer down/up on the scene object whose collider the main camera's ray meets first;
// the release goes to the object that received the press, wherever it happens.
class PointerObjects final : public Subsystem {
 public:
  explicit PointerObjects(Engine& engine) : engine_(engine) {}
  void BeginFrame() override {
    InputState& in = InputState::Of(engine_);
    if (in.pointer.pressed && !in.claimed) {
      pressed_ = Ref<SceneObject>(ObjectUnderPointer(in.pointer.position));
      if (pressed_) Send(*pressed_, true);
    }
    if (in.pointer.released && pressed_) {
      Ref<SceneObject> target = pressed_;
      pressed_.reset();
      if (target) Send(*target, false);
    }
  }

 private:
  static SceneObject* ObjectUnderPointer(const Vec2& screen) {
    Camera* cam = Camera::main();
    if (!cam || cam->targetTexture) return nullptr;
    Ray ray = cam->ScreenPointToRay(screen);
    RaycastHit hit;
    float maxDistance = cam->farClipPlane - cam->nearClipPlane;
    if (!Physics::Raycast(ray.origin, ray.direction, hit, maxDistance,
                          static_cast<int>(cam->cullingMask) & kDefaultRaycastLayers))
      return nullptr;
    return hit.collider ? &hit.collider->gameObject() : nullptr;
  }
  static void Send(SceneObject& target, bool down) {
    CallBehavioursOf("input", target, down ? "OnPointerDown" : "OnPointerUp", [down](Behaviour& b) {
      if (down)
        b.OnPointerDown();
      else
        b.OnPointerUp();
    });
  }
  Engine& engine_;
  Ref<SceneObject> pressed_;
};

}  // namespace

void RegisterPointerObjectsSubsystem() {
  RegisterSubsystem(
      {"input.pointer_objects", kPointerObjectsOrder, [](Engine& e, const EngineConfig&) -> std::unique_ptr<Subsystem> {
         return std::make_unique<PointerObjects>(e);
       }});
}

}  // namespace zen
