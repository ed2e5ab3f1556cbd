// Math vocabulary of the engine over GLM: left-handed (x right, y up, z forward),
// quaternion rotations, Euler angles in degrees applied about z, then x, then y.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <string_view>

namespace zen {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color FromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
  // "#RRGGBB" or "#RRGGBBAA"; returns false on a malformed text.
  static bool FromHex(std::string_view hex, Color& out);
  friend bool operator==(const Color&, const Color&) = default;
};
Color Lerp(const Color& a, const Color& b, float t);

namespace vec3 {
inline constexpr Vec3 zero{0, 0, 0};
inline constexpr Vec3 one{1, 1, 1};
inline constexpr Vec3 up{0, 1, 0};
inline constexpr Vec3 down{0, -1, 0};
inline constexpr Vec3 right{1, 0, 0};
inline constexpr Vec3 left{-1, 0, 0};
inline constexpr Vec3 forward{0, 0, 1};
inline constexpr Vec3 back{0, 0, -1};
}  // namespace vec3

inline Quat Identity() { return Quat(1, 0, 0, 0); }

// A vector shorter than 0.00001 becomes zero, otherwise unit length.
Vec3 Normalized(const Vec3& v);
// Rotation from Euler angles in degrees (about z, then x, then y).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Euler angles in degrees, each in [0, 360), that Euler() turns back into `q`.
Vec3 EulerAngles(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Rotation whose +z looks along `forward` with +y as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = vec3::up);
// Shortest-arc rotation carrying direction `from` onto `to`.
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
float Angle(const Quat& a, const Quat& b);          // degrees
float Clamp01(float v);

}  // namespace zen
