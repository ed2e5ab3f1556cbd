// Where rendering meets physics, above both: particle collisions go through the physics line
// casts, and mesh colliders without a mesh take the one of their object's MeshFilter.
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/registration.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"

namespace zen {
namespace {

std::optional<ParticleHit> LinecastQuery(const Vec3& from, const Vec3& to, uint32_t mask) {
  RaycastHit hit;
  if (!Physics::Linecast(from, to, hit, static_cast<int>(mask), QueryTriggerInteraction::Ignore) || !hit.collider)
    return std::nullopt;
  return ParticleHit{&hit.collider->gameObject(), hit.point};
}

bool MayHitBox(const Vec3& min, const Vec3& max, uint32_t mask) {
  return Physics::MayHitBox(min, max, static_cast<int>(mask), QueryTriggerInteraction::Ignore);
}

bool MeshFromFilter(MeshCollider& collider) {
  auto* filter = collider.gameObject().GetComponent<MeshFilter>();
  auto mesh = filter ? filter->sharedMesh() : nullptr;
  if (!mesh || mesh->indices.empty()) return false;
  collider.SetMesh(mesh->positions, mesh->indices);
  return true;
}

}  // namespace

void InstallPhysicsBridge() {
  SetParticleCollisionQuery(&LinecastQuery, &MayHitBox);
  MeshCollider::meshSource() = &MeshFromFilter;
}

}  // namespace zen
