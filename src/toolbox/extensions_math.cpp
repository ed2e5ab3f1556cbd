// Scene-object extensions: vector, angle and number helpers.
#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "toolbox/extensions.h"

namespace {
// Compares squared length, so vectors less than about 0.00001 apart match. Length matters too: (0,
// 2, 0) does not match (0, 1, 0).
bool Same(const zen::Vec3& a, const zen::Vec3& b) {
  zen::Vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}
}  // namespace

// Both bounds are exclusive, so exactly -180 and 180 come back unchanged.
float CustomExtensions::ClampAngle180(float angle) {
  if (angle < -180) angle += 360;
  if (angle > 180) angle -= 360;
  return angle;
}

std::optional<zen::Vec3> CustomExtensions::FindClosest(const zen::Vec3& p, std::span<const zen::Vec3> others,
                                                       std::optional<zen::Vec3> direction) {
  // A half-space test on one axis, not a cone: with up, a point far to the side still counts if it
  // is slightly higher, while one at equal height does not. A direction matching none of the six
  // axes rejects every point, so the result is empty.
  auto candidate = [&](const zen::Vec3& q) {
    if (!direction) return true;
    const zen::Vec3& d = *direction;
    return (Same(d, zen::vec3::up) && q.y > p.y) || (Same(d, zen::vec3::down) && q.y < p.y) ||
           (Same(d, zen::vec3::left) && q.x < p.x) || (Same(d, zen::vec3::right) && q.x > p.x) ||
           (Same(d, zen::vec3::forward) && q.z > p.z) || (Same(d, zen::vec3::back) && q.z < p.z);
  };
  std::optional<zen::Vec3> best;
  for (const zen::Vec3& q : others) {
    if (!candidate(q)) continue;
    if (!best || SqrDistanceTo(p, q) <= SqrDistanceTo(p, *best)) best = q;  // ties: the later one
  }
  return best;
}

std::optional<zen::Vec3> CustomExtensions::FindClosest(const zen::Transform& tr, std::span<const zen::Vec3> others,
                                                       std::optional<zen::Vec3> direction) {
  return FindClosest(tr.position(), others, direction);
}

zen::Transform* CustomExtensions::FindClosest(zen::Transform& tr, std::span<zen::Transform* const> others,
                                              std::optional<zen::Vec2> direction) {
  const zen::Vec3 p = tr.position();
  std::vector<zen::Transform*> candidates;
  for (zen::Transform* o : others) {
    if (!direction) {
      candidates.push_back(o);
      continue;
    }
    // The position is read next, so null entries must go first. The strict comparisons below also
    // drop `tr` itself.
    if (!o) continue;
    const zen::Vec3 q = o->position();
    const zen::Vec2& d = *direction;
    // The match is exact here, without the tolerance of Same; a diagonal such as (1, 1) selects
    // nothing and the result is null.
    if ((d == zen::Vec2(0, 1) && q.y > p.y) || (d == zen::Vec2(0, -1) && q.y < p.y) ||
        (d == zen::Vec2(-1, 0) && q.x < p.x) || (d == zen::Vec2(1, 0) && q.x > p.x))
      candidates.push_back(o);
  }
  if (candidates.empty()) return nullptr;
  zen::Transform* best = candidates.front();
  for (zen::Transform* c : candidates) {
    if (!c || c == &tr) continue;
    // A missing best counts as infinitely far.
    if (!best || SqrDistanceTo(p, c->position()) <= SqrDistanceTo(p, best->position())) best = c;
  }
  return best;
}

float CustomExtensions::SqrDistanceTo(const zen::Vec3& from, const zen::Vec3& to) {
  zen::Vec3 d = to - from;
  return glm::dot(d, d);
}

float CustomExtensions::DirectionalAngle(const zen::Vec3& from, const zen::Vec3& to, const zen::Vec3& up) {
  const float upSqr = glm::dot(up, up);
  // Removes the part of `v` along `up`. Dividing by the squared length allows an `up` of any
  // non-zero length: for up (0, 2, 0) and v (3, 4, 0) the factor is 8 / 4 = 2, leaving (3, 0, 0).
  // A zero `up` leaves `v` as it is.
  auto flatten = [&](const zen::Vec3& v) { return upSqr > 0 ? v - up * (glm::dot(v, up) / upSqr) : v; };
  // Turning `up` onto the world's up axis lays both flattened vectors in the horizontal plane, so
  // the Euler y below holds the whole angle.
  zen::Quat q = zen::FromToRotation(up, zen::vec3::up);
  zen::Vec3 f = q * flatten(from), t = q * flatten(to);
  return zen::EulerAngles(zen::FromToRotation(f, t)).y;
}

// The lower bound is tested first, so a reversed range (x above y) gives x for t below x
// and y otherwise, instead of having no defined result.
float CustomExtensions::ClampXY(const zen::Vec2& me, float t) {
  if (t < me.x) return me.x;
  if (t > me.y) return me.y;
  return t;
}

// Clamping `t` keeps the result within the range's ends: for (10, 20), 0.25 gives 12.5 and 3 gives
// 20.
float CustomExtensions::LerpXY(const zen::Vec2& me, float t) { return me.x + (me.y - me.x) * zen::Clamp01(t); }

float CustomExtensions::RandomRange(const zen::Vec2& me) { return zen::Random::Range(me.x, me.y); }

zen::Vec2 CustomExtensions::Rotate(const zen::Vec2& v, float degrees) {
  const float r = degrees * 0.017453292f;
  const float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Far looser than Same: points under 0.1 apart are equal. A difference of 0.05 on each axis sums
// to 0.0075 and passes.
bool ExtensionsTools::Vector3Equal(const zen::Vec3& a, const zen::Vec3& b) {
  zen::Vec3 d = a - b;
  return static_cast<double>(glm::dot(d, d)) < 0.01;
}

float ExtensionsTools::GetSqrDistance(const zen::Vec3& original, const zen::Vec3& target) {
  zen::Vec3 d = target - original;
  return glm::dot(d, d);
}

zen::Vec3 ExtensionsTools::GetDirectionNormalized(const zen::Vec3& original, const zen::Vec3& target) {
  return zen::Normalized(target - original);
}

zen::Transform* ExtensionsTools::GetRandomChild(const zen::Transform* parent) {
  // Returning early keeps the random range below from being empty.
  if (!parent || parent->childCount() == 0) return nullptr;
  return parent->GetChild(static_cast<size_t>(zen::Random::Range(0, static_cast<int>(parent->childCount()))));
}

// `snap` must not be zero, or the result is NaN. With snap 0.25, 0.7 becomes 2.8, rounds to 3 and
// gives 0.75; with snap 1, 2.5 gives 2 and 3.5 gives 4.
float RuntimeExtensionsTools::Snap(float value, float snap) {
  return static_cast<float>(std::nearbyint(static_cast<double>(value / snap))) * snap;
}

zen::Vec3 RuntimeExtensionsTools::Snap(const zen::Vec3& pos, float snapValue) {
  return {Snap(pos.x, snapValue), Snap(pos.y, snapValue), Snap(pos.z, snapValue)};
}

// Projects `value` onto the line from `a` to `b`, ignoring any sideways offset: between (0, 0, 0)
// and (10, 0, 0), (5, 3, 0) gives 50 / 100 = 0.5. The result is not clamped, so (20, 0, 0) gives
// 2. The end points must differ, since equal ones divide zero by zero.
float RuntimeExtensionsTools::InverseLerp(const zen::Vec3& a, const zen::Vec3& b, const zen::Vec3& value) {
  zen::Vec3 ab = b - a;
  return glm::dot(value - a, ab) / glm::dot(ab, ab);
}
