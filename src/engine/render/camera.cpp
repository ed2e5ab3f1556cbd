// Camera matrices, screen conversions and the main-camera lookup.
#include "engine/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/platform/screen.h"
#include "engine/render/render_system.h"

namespace zen {

// Turns a camera's transform and lens fields into view and projection matrices, and converts
// points between world, viewport and screen. Enabled cameras list themselves in the engine's
// RenderWorld, which is where the main-camera and all-cameras lookups search. Sizes come from the
// target texture when there is one and from the screen otherwise, so aspect and pixel conversions
// follow the surface drawn to.
ZEN_REGISTER(Camera, "Camera") {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("depth", &Camera::depth);
  t.Field("cullingMask", &Camera::cullingMask);
  t.Field("clearFlags", &Camera::clearFlags);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("targetTexture", &Camera::targetTexture);
}

Camera::~Camera() {
  if (world_) RenderWorld::Remove(world_->cameras, this);
}

void Camera::OnEnable() {
  if (world_) return;
  world_ = &RenderWorld::Of(*gameObject().engine());
  world_->cameras.push_back(this);
}

void Camera::OnDisable() {
  if (!world_) return;
  RenderWorld::Remove(world_->cameras, this);
  world_ = nullptr;
}

Camera* Camera::main() {
  Engine* e = Engine::CurrentOrNull();
  if (!e) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : RenderWorld::Of(*e).cameras) {
    if (!c->isActiveAndEnabled()) continue;
    // A tagged camera wins at once; otherwise the active camera listed first is the fallback, and
    // null means there is none.
    if (c->gameObject().CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  if (Engine* e = Engine::CurrentOrNull())
    for (Camera* c : RenderWorld::Of(*e).cameras)
      if (c->isActiveAndEnabled()) out.push_back(c);
  return out;
}

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }
float Camera::aspect() const {
  int h = pixelHeight();
  // A surface of zero height gives 1 instead of a division by zero.
  return h > 0 ? static_cast<float>(pixelWidth()) / h : 1.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Built from position and rotation only, so the object's scale never distorts the view.
  Mat4 camToWorld = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix() const {
  // Keeps the near plane above zero and the far plane beyond it, as the projection divides by
  // their difference. Near 0 and far 0 become 0.0001 and 0.0011.
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 view = worldToCameraMatrix() * Vec4(world, 1);
  Vec4 clip = projectionMatrix() * view;
  // w is the view depth here, so a point in the camera's own plane would divide by zero.
  if (std::abs(clip.w) < 1e-12f) clip.w = 1e-12f;
  // x and y go from -1..1 to 0..1. z is the distance along the view axis, negative behind the
  // camera, and is the depth ScreenToWorldPoint takes back.
  return {clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  // A point at view depth z on the ray through the pixel.
  float nx = pixelWidth() > 0 ? screen.x / pixelWidth() * 2 - 1 : 0;
  float ny = pixelHeight() > 0 ? screen.y / pixelHeight() * 2 - 1 : 0;
  // Half the view's height at depth 1. With a 90 degree field, aspect 2 and depth 5, the right
  // edge (nx = 1) lies 10 units to the side.
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  Vec3 viewPoint(nx * tanHalf * aspect() * screen.z, ny * tanHalf * screen.z, screen.z);
  return transform().position() + transform().rotation() * viewPoint;
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
  Vec3 nearPoint = ScreenToWorldPoint(Vec3(screen, nearClipPlane));
  // One unit deeper through the same pixel; away from the centre the two points are more than one
  // unit apart, hence the normalizing.
  Vec3 farPoint = ScreenToWorldPoint(Vec3(screen, nearClipPlane + 1.0f));
  return {nearPoint, Normalized(farPoint - nearPoint)};
}

}  // namespace zen
