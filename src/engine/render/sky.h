// The sky behind a camera's scene and the atmosphere glow on planets.
//
// Sky: put on a camera's object, it draws a star field generated from a seed behind
// everything the camera sees, with an optional nebula tint and a distant sun. A Sky on an
// object without a camera (a planet template, say) draws nothing itself: while it is
// enabled it is the scene's own sky, and every camera Sky takes its look from it. The
// newest enabled scene sky wins. No art files: stars, nebula and sun are generated meshes.
//
// Atmosphere: put beside a MeshRenderer, it lights the rim of the mesh as seen from the
// camera, so a planet reads as a round body with air around it.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/render_backend.h"

namespace zen {

class Camera;
class Material;
class Mesh;
class Sky;

// The enabled skies of one engine, oldest first.
struct SkyList {
  std::vector<Sky*> skies;
};

class Sky final : public Component {
  ZEN_OBJECT(Sky, Component)
 public:
  ~Sky() override;
  int seed = 1;
  int starCount = 2400;
  float starSize = 1.0f;                  // 1: the brightest stars are about three pixels wide at 720 rows, 60 degrees
  Color starTint{1, 1, 1, 1};             // multiplies the stars' own white-to-blue-to-amber colours
  float bandStrength = 0.5f;              // 0..1: how many stars crowd a seeded band across the sky
  Color nebulaColor{0, 0, 0, 0};          // alpha is the strength; 0: no nebula
  Color nebulaColor2{0, 0, 0, 0};         // a second tint mixed in by the noise; alpha 0: the first only
  float nebulaScale = 1.6f;               // noise features per unit of the sky sphere
  Color sunColor{0, 0, 0, 0};             // alpha 0: no sun
  Vec3 sunDirection{0.4f, 0.35f, 0.85f};  // from the camera toward the sun
  float sunSize = 2.0f;                   // angular radius of the disc, degrees; the glow reaches ten times as far

  void OnEnable() override;
  void OnDisable() override;

  // The sky `camera` draws: the scene's sky look on the camera's own Sky; null when the
  // camera's object has no enabled Sky.
  static const Sky* For(const Camera& camera);
  // Appends the sky's draw items for `camera` (a camera with a Sky; nothing otherwise).
  // They sit at nine tenths of the far plane around the camera, behind everything else.
  static void AppendTo(const Camera& camera, std::vector<DrawItem>& items);

  // The generated meshes (stars, sun disc, background sphere) for a camera whose pixels
  // span `pixelAngle` radians; null members are parts this look leaves out.
  struct Meshes {
    std::shared_ptr<Mesh> stars, sun, dome;
  };
  Meshes Build(float pixelAngle, const Color& background) const;

 private:
  uint64_t LookKey(float pixelAngle, const Color& background) const;
  mutable uint64_t builtKey_ = 0;
  mutable Meshes built_;
  std::vector<Sky*>* list_ = nullptr;  // the engine's enabled skies, oldest first, while enabled
};

class Atmosphere final : public Component {
  ZEN_OBJECT(Atmosphere, Component)
 public:
  Color color{0.45f, 0.65f, 1.0f, 0.8f};  // alpha is the strength
  float power = 3.0f;                     // higher: a thinner rim

  void OnEnable() override;
  // Writes the rim into the property block of this object's MeshRenderer.
  void Apply();
};

}  // namespace zen
