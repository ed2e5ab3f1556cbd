// The global physics interface over the current engine's world. Without a physics
// subsystem, settings are kept here and queries find nothing.
#include "engine/physics/physics.h"

#include "engine/core/log.h"
#include "engine/physics/world.h"

namespace zen {

namespace {
// Forwards each call to the current engine's world, looked up anew every time. Gravity and the
// trigger setting fall back to these two variables when there is no world, and nothing here copies
// them into a world later. Queries without a world come back empty or false. The single-hit ray
// calls all end in one Raycast overload, and Linecast reaches it after turning its two points into
// a direction and a length.
Vec3 g_fallbackGravity{0, -9.81f, 0};
bool g_fallbackHitTriggers = true;

// Used where a missing world deserves a warning, which is logged on every such call. The settings
// getters and setters, GetIgnoreLayerCollision and SyncTransforms ask Current() directly and stay
// silent.
PhysicsWorld* World(const char* what) {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) LogWarning("physics", "{}: no physics world in this engine", what);
  return w;
}
}  // namespace

Vec3 Physics::gravity() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->gravity() : g_fallbackGravity;
}

void Physics::SetGravity(const Vec3& g) {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->SetGravity(g);
  else
    g_fallbackGravity = g;
}

bool Physics::queriesHitTriggers() {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->queriesHitTriggers : g_fallbackHitTriggers;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->queriesHitTriggers = hit;
  else
    g_fallbackHitTriggers = hit;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* w = World("IgnoreLayerCollision")) w->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, layerMask, triggers);
  return out;
}

size_t Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results, int layerMask,
                              QueryTriggerInteraction triggers) {
  // Cleared before the world is looked up, so the caller's old results are gone even when there is
  // no world.
  results.clear();
  PhysicsWorld* w = World("OverlapSphere");
  return w ? w->OverlapSphere(center, radius, results, layerMask, triggers) : 0;
}

bool Physics::CheckSphere(const Vec3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  // Kept per thread so that repeated checks can reuse its memory. The overload called below clears
  // it first.
  thread_local std::vector<Collider*> found;
  return OverlapSphere(center, radius, found, layerMask, triggers) > 0;
}

bool Physics::MayHitBox(const Vec3& min, const Vec3& max, int layerMask, QueryTriggerInteraction triggers) {
  PhysicsWorld* w = World("MayHitBox");
  // No world gives false, which agrees with Raycast finding nothing in that case.
  return w && w->MayHitBox(min, max, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* w = World("Raycast");
  if (!w) return false;
  thread_local std::vector<RaycastHit> hits;
  // The flag is false here and true in RaycastAll. Only the front entry is used here, so it has to
  // be the hit to report.
  w->Raycast(origin, direction, maxDistance, layerMask, triggers, false, hits);
  // On a miss the caller's hit is left as it was, so it should be read only after a true result.
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  if (PhysicsWorld* w = World("RaycastAll"))
    w->Raycast(origin, direction, maxDistance, layerMask, triggers, true, hits);
  return hits;
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
  Vec3 d = end - start;
  float len = glm::length(d);
  // Two equal points have no direction, and dividing by len would fail. Otherwise, from (0, 0, 0)
  // to (3, 0, 4), len is 5, the direction is (0.6, 0, 0.8) and the ray stops at 5, the end point.
  if (len <= 0) return false;
  return Raycast(start, d / len, hit, len, layerMask, triggers);
}

void Physics::SyncTransforms() {
  // Without a world there is nothing to bring up to date, so the call does nothing.
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace zen
