#pragma once
// Value types and the engine's spatial conventions, on glm.
//
// World space is left-handed: x right, y up, z forward. Angles are in degrees. Euler angles are
// applied about z first, then x, then y (q = qy * qx * qz); read back, each angle lies in [0, 360).
// Quaternion component math is the usual one (q v q*), so a positive turn about +y takes +z to +x.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <string>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Quaternion = glm::quat;  // glm stores w, x, y, z; construct with Quaternion(w, x, y, z)
using Matrix4x4 = glm::mat4;

// Squared distance below which two vectors count as equal.
inline constexpr float kVectorEqualitySqr = 9.9999994e-11f;
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

// Scalar helpers beside glm: clamping, interpolation, wrapping, angles, rounding.
inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kFloatEpsilon = 1.401298e-45f;  // smallest positive float
float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);  // clamped; 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);  // shortest signed difference in (-180, 180]
float LerpAngle(float a, float b, float t);
float Sign(float v);  // 1 for v >= 0, else -1
bool Approximately(float a, float b);
float SmoothStep(float from, float to, float t);
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);

namespace Vec3 {
inline const Vector3 zero{0, 0, 0}, one{1, 1, 1}, up{0, 1, 0}, down{0, -1, 0}, right{1, 0, 0},
    left{-1, 0, 0}, forward{0, 0, 1}, back{0, 0, -1};
bool Approximately(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
float SqrMagnitude(const Vector3& v);
Vector3 Normalized(const Vector3& v);  // zero for vectors shorter than 1e-5
float Distance(const Vector3& a, const Vector3& b);
float Dot(const Vector3& a, const Vector3& b);
Vector3 Cross(const Vector3& a, const Vector3& b);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector3 Project(const Vector3& v, const Vector3& onNormal);
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
Vector3 Scale(const Vector3& a, const Vector3& b);
float Angle(const Vector3& from, const Vector3& to);  // unsigned, degrees, [0, 180]
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
}  // namespace Vec3

namespace Vec2 {
bool Approximately(const Vector2& a, const Vector2& b);
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
float Distance(const Vector2& a, const Vector2& b);
Vector2 Normalized(const Vector2& v);
float Angle(const Vector2& from, const Vector2& to);
float SignedAngle(const Vector2& from, const Vector2& to);
}  // namespace Vec2

namespace Quat {
inline const Quaternion identity{1, 0, 0, 0};
Quaternion Euler(const Vector3& degrees);  // z, then x, then y
Quaternion Euler(float x, float y, float z);
Vector3 ToEuler(const Quaternion& q);  // each component in [0, 360)
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Rotation whose forward (+z) looks along `forward` and whose up is as close to `up` as possible.
// A zero forward gives identity.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vec3::up);
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);  // normalised, t clamped
Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Inverse(const Quaternion& q);
Quaternion Normalized(const Quaternion& q);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees
float Dot(const Quaternion& a, const Quaternion& b);
bool Approximately(const Quaternion& a, const Quaternion& b);  // same rotation within ~1e-3 deg
Vector3 Rotate(const Quaternion& q, const Vector3& v);
}  // namespace Quat

Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);

struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  static Color Lerp(const Color& x, const Color& y, float t);  // t clamped
  static Color LerpUnclamped(const Color& x, const Color& y, float t);
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
  // "#RRGGBB" or "#RRGGBBAA"; returns false on malformed text.
  static bool FromHex(const std::string& text, Color& out);
  Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  bool operator==(const Color& o) const;  // approximate, like vectors
  bool operator!=(const Color& o) const { return !(*this == o); }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vector2 size() const { return {width, height}; }
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// Text forms used in logs: "(1.00, 2.00, 3.00)", "RGBA(1.000, 0.000, 0.000, 1.000)".
std::string ToString(const Vector2& v);
std::string ToString(const Vector3& v);
std::string ToString(const Vector4& v);
std::string ToString(const Quaternion& q);  // "(x, y, z, w)"
std::string ToString(const Color& c);
std::string ToString(const Rect& r);

}  // namespace engine
