// The global physics interface: gravity, the layer collision matrix, and queries over the
// colliders of the current engine's world (sphere overlaps, ray and line casts). Queries
// see colliders the moment they are enabled, and objects moved by code since the last step.
#pragma once
#include <vector>

#include "engine/physics/types.h"

namespace zen {

class Physics {
 public:
  static Vec3 gravity();
  static void SetGravity(const Vec3& g);

  // Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default true).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Pairs of layers whose colliders pass through each other and report no contacts.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // Colliders touching or inside the sphere, on a layer in `layerMask`.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Same, into `results` (cleared first); returns the count. For per-frame callers.
  static size_t OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                              int layerMask = kAllLayers,
                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool CheckSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Whether the bounds of some collider on `layerMask` reach into the box from `min` to
  // `max`: a cheap and conservative pre-test for many short queries inside one box (false
  // means none of them can hit anything).
  static bool MayHitBox(const Vec3& min, const Vec3& max, int layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // The nearest collider along the ray within `maxDistance`. A collider that contains the
  // origin is not hit. `direction` need not be unit length; a zero direction hits nothing.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            int layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The nearest collider on the segment from `start` to `end` (particle collisions use this).
  static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Brings the world up to date with transforms moved by code (queries do this themselves).
  static void SyncTransforms();
};

}  // namespace zen
