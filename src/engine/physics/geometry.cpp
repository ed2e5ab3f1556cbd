// Exact overlap and ray tests for spheres, oriented boxes and capsules.
#include "engine/physics/geometry.h"

#include <cmath>

namespace zen::geometry {

// Reduces overlap tests to a closest point and a squared distance, with touching counted as
// overlap. Ray tests reject a start inside or on the shape, then look for the first entry within
// maxT. A box ray is solved in the box's own space, while a capsule ray tries the side first and
// then both end spheres through RaySphere, keeping the nearest hit.
Vec3 ClosestOnSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A segment of almost no length is treated as the point a, which avoids dividing by zero below.
  if (len2 <= 1e-12f) return a;
  float t = glm::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

Vec3 ClosestOnBox(const Vec3& p, const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
  // In the box's own axes the closest point is a plain clamp per axis, which is then rotated back.
  Vec3 local = glm::inverse(rotation) * (p - center);
  Vec3 clamped = glm::clamp(local, -halfExtents, halfExtents);
  return center + rotation * clamped;
}

bool SphereSphere(const Vec3& c, float r, const Vec3& c2, float r2) {
  Vec3 d = c - c2;
  float rr = r + r2;
  return glm::dot(d, d) <= rr * rr;
}

bool SphereBox(const Vec3& c, float r, const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
  Vec3 d = c - ClosestOnBox(c, center, rotation, halfExtents);
  return glm::dot(d, d) <= r * r;
}

bool SphereCapsule(const Vec3& c, float r, const Vec3& p0, const Vec3& p1, float capsuleRadius) {
  return SphereSphere(c, r, ClosestOnSegment(c, p0, p1), capsuleRadius);
}

bool RaySphere(const Vec3& o, const Vec3& dir, float maxT, const Vec3& c, float r, float& t, Vec3& n) {
  Vec3 m = o - c;
  // With a unit dir the quadratic's leading factor is 1, so the near root is -b - sqrt(b * b -
  // cc). From (0, 0, -5) along +z at a unit sphere on the origin: b = -5, cc = 24, disc = 1, hit =
  // 4.
  float b = glm::dot(m, dir);
  float cc = glm::dot(m, m) - r * r;
  if (cc <= 0) return false;  // starts inside
  if (b > 0) return false;    // pointing away
  float disc = b * b - cc;
  if (disc < 0) return false;
  float hit = -b - std::sqrt(disc);
  if (hit < 0 || hit > maxT) return false;
  t = hit;
  n = Normalized(o + dir * t - c);
  return true;
}

bool RayBox(const Vec3& o, const Vec3& dir, float maxT, const Vec3& center, const Quat& rotation,
            const Vec3& halfExtents, float& t, Vec3& n) {
  Quat inv = glm::inverse(rotation);
  Vec3 lo = inv * (o - center);
  Vec3 ld = inv * dir;
  if (glm::all(glm::lessThanEqual(glm::abs(lo), halfExtents))) return false;  // starts inside
  float tmin = 0, tmax = maxT;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them, so it either lies between them all
    // along or misses the box.
    if (std::abs(ld[i]) < 1e-12f) {
      if (lo[i] < -halfExtents[i] || lo[i] > halfExtents[i]) return false;
      continue;
    }
    float inv_d = 1.0f / ld[i];
    float t1 = (-halfExtents[i] - lo[i]) * inv_d;
    float t2 = (halfExtents[i] - lo[i]) * inv_d;
    float s = -1;
    // A swap means the ray enters through the high face, so the normal points to +. With lo 5, ld
    // -1 and half extent 1, the times 6 and 4 swap, giving entry at 4 and sign 1.
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0) return false;
  Vec3 ln(0);
  ln[axis] = sign;
  t = tmin;
  n = rotation * ln;
  return true;
}

bool RayCapsule(const Vec3& o, const Vec3& dir, float maxT, const Vec3& p0, const Vec3& p1, float r, float& t,
                Vec3& n) {
  Vec3 closest = ClosestOnSegment(o, p0, p1);
  if (glm::dot(o - closest, o - closest) <= r * r) return false;  // starts inside
  float best = maxT;
  bool hit = false;
  // The side: solve |(o + dir t - p0) x axis|^2 = r^2 for the cylinder between the caps.
  Vec3 axis = p1 - p0;
  float len = glm::length(axis);
  // A shorter segment has no usable axis, and the end spheres alone stand for the shape.
  if (len > 1e-6f) {
    Vec3 u = axis / len;
    Vec3 m = o - p0;
    Vec3 dPerp = dir - u * glm::dot(dir, u);
    Vec3 mPerp = m - u * glm::dot(m, u);
    float a = glm::dot(dPerp, dPerp);
    float b = glm::dot(dPerp, mPerp);
    float c = glm::dot(mPerp, mPerp) - r * r;
    float disc = b * b - a * c;
    // When a is near zero the ray runs along the axis and can only meet the caps.
    if (a > 1e-12f && disc >= 0) {
      float th = (-b - std::sqrt(disc)) / a;
      float along = glm::dot(m + dir * th, u);
      // Outside 0 to len the cylinder goes on past the capsule's side, so such a hit is left to
      // the caps.
      if (th >= 0 && th <= best && along >= 0 && along <= len) {
        best = th;
        hit = true;
        Vec3 p = o + dir * th;
        n = Normalized(p - (p0 + u * along));
      }
    }
  }
  for (const Vec3& cap : {p0, p1}) {
    float tc;
    Vec3 nc;
    // Passing best as the limit lets a cap win only if it is no farther than the hit already
    // found.
    if (RaySphere(o, dir, best, cap, r, tc, nc) && tc <= best) {
      best = tc;
      n = nc;
      hit = true;
    }
  }
  if (hit) t = best;
  return hit;
}

}  // namespace zen::geometry
