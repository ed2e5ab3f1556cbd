// Exact overlap and ray tests for the primitive collider shapes, in world space.
#pragma once
#include "engine/core/math.h"

namespace zen::geometry {

Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b);
// Closest point of a solid oriented box to `p` (p itself when inside).
Vec3 ClosestOnBox(const Vec3& p, const Vec3& center, const Quat& rotation, const Vec3& halfExtents);

bool SphereSphere(const Vec3& c, float r, const Vec3& c2, float r2);
bool SphereBox(const Vec3& c, float r, const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
bool SphereCapsule(const Vec3& c, float r, const Vec3& p0, const Vec3& p1, float capsuleRadius);

// Rays: `dir` unit length; on a hit within [0, maxT] sets t and the outward normal. A ray
// starting inside the shape does not hit it.
bool RaySphere(const Vec3& o, const Vec3& dir, float maxT, const Vec3& c, float r, float& t, Vec3& n);
bool RayBox(const Vec3& o, const Vec3& dir, float maxT, const Vec3& center, const Quat& rotation,
            const Vec3& halfExtents, float& t, Vec3& n);
bool RayCapsule(const Vec3& o, const Vec3& dir, float maxT, const Vec3& p0, const Vec3& p1, float r, float& t, Vec3& n);

}  // namespace zen::geometry
