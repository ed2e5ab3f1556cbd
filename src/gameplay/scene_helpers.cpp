// RocketRotation, ObjektNaMeste, EffectButtonLoop, SceneAutoLoad and Test.
#include "gameplay/scene_helpers.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"
#include "engine/ui/selectable.h"

using namespace zen;

// Holds five small behaviours that share no state and each act from the engine's start, update or
// destroy calls. Only EffectButtonLoop has a longer path: its key handler flips the toggle and
// leaves emission alone, relying on the toggle's change event to reach offOnButton, so both ways
// of switching end in the same place.
void RocketRotation::OnUpdate() {
  Transform& t = transform();
  // Scaling by frame time keeps the spin independent of the frame rate: a 0.02 s frame turns 1.4
  // degrees.
  t.RotateAround(t.position(), -t.up(), 70.0f * Time::deltaTime());
}

void ObjektNaMeste::OnStart() { transform().SetParent(nullptr, true); }

void EffectButtonLoop::OnStart() {
  if (ps) ps = Ref<ParticleSystem>(ps->gameObject().GetComponent<ParticleSystem>());
  // Emission starts off even if the toggle is already on; it follows the toggle only from the
  // first change.
  if (ps) ps->emissionEnabled = false;
  // Content has no event bindings of its own, so the effect listens to its toggle here.
  if (Toggle* toggle = myToggle.get())
    _toggleSubscription = toggle->onValueChanged.Subscribe([this](bool) { offOnButton(); });
}

void EffectButtonLoop::OnDestroy() {
  // The callback captured a bare `this`, so it must be removed before this object goes.
  if (Toggle* toggle = myToggle.get()) toggle->onValueChanged.Unsubscribe(_toggleSubscription);
}

void EffectButtonLoop::offOnButton() {
  if (ps) ps->emissionEnabled = myToggle && myToggle->isOn();
}

void EffectButtonLoop::OnUpdate() {
  if (!button.empty() && Input::GetKeyDown(button) && myToggle) myToggle->SetIsOn(!myToggle->isOn());
}

void SceneAutoLoad::OnStart() { SceneManager::LoadScene("_MainMenu"); }

// The engine's meshes carry no blend shapes, so each renderer is listed without shape lines.
void Test::OnStart() {
  LogWarning("Test", "hello");
  std::string text;
  for (MeshRenderer* renderer : gameObject().GetComponentsInChildren<MeshRenderer>(true))
    text += fmt::format("{0:}\n", renderer->gameObject().name());
  LogWarning("Test", "{}", text);
}

ZEN_REGISTER(RocketRotation, "RocketRotation") {}
ZEN_REGISTER(ObjektNaMeste, "ObjektNaMeste") {}
ZEN_REGISTER(EffectButtonLoop, "EffectButtonLoop") {
  t.Field("button", &EffectButtonLoop::button)
      .Field("myToggle", &EffectButtonLoop::myToggle)
      .Field("ps", &EffectButtonLoop::ps)
      .Method("offOnButton", &EffectButtonLoop::offOnButton);
}
ZEN_REGISTER(SceneAutoLoad, "SceneAutoLoad") {}
ZEN_REGISTER(Test, "Test") {}
