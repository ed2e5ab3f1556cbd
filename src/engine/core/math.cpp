// Rotation helpers with the engine's conventions.
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace zen {

// Parses and blends colours, and builds, converts and compares rotations. Angles are taken and
// returned in degrees and become radians only inside. Normalized turns very short vectors into
// exact zero, which AngleAxis, LookRotation and FromToRotation test for to return the identity.
// Euler and EulerAngles depend on the same axis order, so changing one means changing the other.
bool Color::FromHex(std::string_view hex, Color& out) {
  if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return false;
  auto byte = [&](size_t at, float& dst) {
    int v = 0;
    for (size_t i = at; i < at + 2; ++i) {
      char c = hex[i];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    dst = static_cast<float>(v) / 255.0f;
    return true;
  };
  // Parsed into a local, so `out` is untouched when a later digit is bad.
  Color c;
  if (!byte(1, c.r) || !byte(3, c.g) || !byte(5, c.b)) return false;
  c.a = 1.0f;
  if (hex.size() == 9 && !byte(7, c.a)) return false;
  out = c;
  return true;
}

Color Lerp(const Color& a, const Color& b, float t) {
  t = Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

Vec3 Normalized(const Vec3& v) {
  float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0);
}

Quat AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = Normalized(axis);
  if (n == Vec3(0)) return Identity();
  return glm::angleAxis(glm::radians(degrees), n);
}

Quat Euler(const Vec3& d) {
  // The rightmost factor acts first: z, then x, then y.
  return AngleAxis(d.y, vec3::up) * AngleAxis(d.x, vec3::right) * AngleAxis(d.z, vec3::forward);
}

Vec3 EulerAngles(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  Mat4 m = glm::mat4_cast(q);
  // R = Ry * Rx * Rz; m[col][row].
  float sx = -m[2][1];
  // Rounding can push the sine just past 1, where asin gives NaN.
  sx = std::clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Looking straight up or down, y and z turn about the same line, so y takes the whole turn:
    // Euler(90, 50, 20) reads back as about (90, 30, 0).
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  auto wrap = [](float rad) {
    float deg = glm::degrees(rad);
    deg = std::fmod(deg, 360.0f);
    // fmod keeps the sign: -30 becomes 330. A tiny negative would round to 360, hence the snap to
    // 0 below.
    if (deg < 0) deg += 360.0f;
    if (deg >= 359.9999f) deg = 0.0f;
    return deg;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Normalized(forward);
  if (f == Vec3(0)) return Identity();
  Vec3 r = Normalized(glm::cross(up, f));
  if (r == Vec3(0)) {
    // `up` is parallel to `forward`: pick any perpendicular right axis.
    r = Normalized(glm::cross(std::abs(f.y) < 0.99f ? vec3::up : vec3::forward, f));
  }
  // The order f, r keeps the basis a proper rotation, as quat_cast needs.
  Vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);
  return glm::normalize(glm::quat_cast(basis));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
  Vec3 a = Normalized(from), b = Normalized(to);
  if (a == Vec3(0) || b == Vec3(0)) return Identity();
  return glm::rotation(a, b);
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, Clamp01(t))); }

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the abs. The dot is the cosine of half the angle: 0.7071
  // gives 2 * 45 = 90.
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

}  // namespace zen
