// Perspective cameras: field of view, clip planes, a culling mask by layer, a solid-colour
// (or depth-only, or no) clear, a depth that orders cameras, and a target render texture
// or the screen. Conversions between world points and screen pixels (origin bottom-left,
// z = distance in front of the camera in world units) work with or without a GPU.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/ray.h"
#include "engine/render/texture.h"

namespace zen {

class RenderWorld;

enum class CameraClearFlags { SolidColor = 0, Depth = 1, Nothing = 2 };

class Camera final : public Component {
  ZEN_OBJECT(Camera, Component)
 public:
  ~Camera() override;
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;  // cameras render in ascending depth; equal: enable order
  uint32_t cullingMask = 0xFFFFFFFFu;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  // The default background; transparent so previews in render textures show only their
  // subject over whatever the UI draws behind them.
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

  // The first enabled camera tagged "MainCamera", else the first enabled camera; null.
  static Camera* main();
  static std::vector<Camera*> allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  Mat4 worldToCameraMatrix() const;
  // Clip space with depth -1..1 (the GL convention).
  Mat4 projectionMatrix() const;

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;  // x, y in 0..1
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;   // z: distance from the camera
  Ray ScreenPointToRay(const Vec2& screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  RenderWorld* world_ = nullptr;
};

}  // namespace zen
