// The directional light and the ambient setting.
#include "engine/render/light.h"

#include "engine/core/scene_object.h"
#include "engine/render/render_system.h"

namespace zen {

// Enters each enabled light in the light list of its engine's RenderWorld and takes it out on
// disable or destruction. A non-null world_ marks a light as listed, which makes repeated calls
// harmless.
ZEN_REGISTER(Light, "Light") {
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("ambient", &Light::ambient);
}

Light::~Light() {
  // Covers destruction without a preceding OnDisable, which would have cleared world_.
  if (world_) RenderWorld::Remove(world_->lights, this);
}

void Light::OnEnable() {
  if (world_) return;
  world_ = &RenderWorld::Of(*gameObject().engine());
  world_->lights.push_back(this);
  if (ambient.a > 0) world_->ambient = ambient;
}

void Light::OnDisable() {
  if (!world_) return;
  RenderWorld::Remove(world_->lights, this);
  world_ = nullptr;
}

Color RenderSettings::ambientLight() {
  Engine* e = Engine::CurrentOrNull();
  return e ? RenderWorld::Of(*e).ambient : Color(0.2f, 0.2f, 0.25f, 1);
}

void RenderSettings::SetAmbientLight(const Color& color) { RenderWorld::Current().ambient = color; }

}  // namespace zen
