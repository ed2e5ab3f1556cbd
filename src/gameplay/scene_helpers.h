// Small helpers that authored scenes and templates put on their objects: a constant spin, a
// detach-from-parent step, a key or toggle that switches a particle effect, a boot step that
// loads the menu, and a diagnostic that lists the meshes under an object.
#pragma once
#include <string>

#include "engine/core/engine.h"

namespace zen {
class ParticleSystem;
class Toggle;
}  // namespace zen

// Spins about its own down axis at 70 degrees per second.
class RocketRotation : public zen::Behaviour {
  ZEN_OBJECT(RocketRotation, zen::Behaviour)
 public:
  void OnUpdate() override;
};

// Leaves its parent before its first frame, keeping its world placement.
class ObjektNaMeste : public zen::Behaviour {
  ZEN_OBJECT(ObjektNaMeste, zen::Behaviour)
 public:
  void OnStart() override;
};

// A toggle (or the key named by `button`, which flips the toggle) switches a particle
// effect's emission.
class EffectButtonLoop : public zen::Behaviour {
  ZEN_OBJECT(EffectButtonLoop, zen::Behaviour)
 public:
  std::string button;
  zen::Ref<zen::Toggle> myToggle;
  zen::Ref<zen::ParticleSystem> ps;

  void offOnButton();
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  uint64_t _toggleSubscription = 0;
};

// Boot step: replaces the current scene with the menu.
class SceneAutoLoad : public zen::Behaviour {
  ZEN_OBJECT(SceneAutoLoad, zen::Behaviour)
 public:
  void OnStart() override;
};

// Diagnostic: logs "hello", then the mesh renderers under this object with their shapes.
class Test : public zen::Behaviour {
  ZEN_OBJECT(Test, zen::Behaviour)
 public:
  void OnStart() override;
};
