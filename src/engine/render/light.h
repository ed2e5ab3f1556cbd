// The directional light (colour, intensity, shining along its object's +z) and the
// ambient light of the scene. The first enabled light lights every camera.
#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace zen {

class RenderWorld;

class Light final : public Component {
  ZEN_OBJECT(Light, Component)
 public:
  ~Light() override;
  Color color{1, 0.96f, 0.9f, 1};
  float intensity = 1.0f;
  // Ambient light set while this light is the scene's light; alpha 0 leaves it alone.
  Color ambient{0, 0, 0, 0};

  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderWorld* world_ = nullptr;
};

class RenderSettings {
 public:
  static Color ambientLight();
  static void SetAmbientLight(const Color& color);
};

}  // namespace zen
