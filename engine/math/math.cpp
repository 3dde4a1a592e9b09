/*
 * Implements the engine's scalar, vector, quaternion, matrix and colour arithmetic as functions
 * without shared state. Angles enter and leave in degrees and become radians only around the
 * trigonometric calls. The parts lean on each other: Vec3::Slerp turns its direction with
 * Quat::AngleAxis, and LookRotation falls back on FromToRotation. Degenerate input such as a
 * zero-length axis gets a fixed result instead of NaN.
 */
#include "engine/math/math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }
float MoveTowards(float c, float t, float d) { return std::fabs(t - c) <= d ? t : c + Sign(t - c) * d; }
// Uses floor, not a truncating remainder, so negative values wrap upward: Repeat(-30, 360)
// subtracts -1 * 360 and gives 330. The clamp catches rounding in the subtraction, so a result
// equal to length is possible.
float Repeat(float t, float length) {
  if (!(length > 0.f)) return 0.f;  // no period to wrap into
  return Clamp(t - std::floor(t / length) * length, 0.f, length);
}
float PingPong(float t, float length) {
  t = Repeat(t, length * 2.f);
  return length - std::fabs(t - length);
}
// From 350 to 10 the raw -340 wraps to 20; from 10 to 350 it is 340, which becomes -20. Exactly
// 180 stays positive.
float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }
// The tolerance grows with the larger operand: near 1000000 a gap just under 1 still passes, while
// 0 and 1e-10 count as different.
bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kFloatEpsilon * 8.f);
}
float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.f * t * t * t + 3.f * t * t;
  return to * t + from * (1.f - t);
}
// Ties go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4. The
// value must fit an int.
int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

namespace Vec3 {
bool Approximately(const Vector3& a, const Vector3& b) { return SqrMagnitude(a - b) < kVectorEqualitySqr; }
float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
Vector3 Normalized(const Vector3& v) {
  float m = Magnitude(v);
  return m > 1e-5f ? v / m : Vector3(0);
}
float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
float Dot(const Vector3& a, const Vector3& b) { return glm::dot(a, b); }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, engine::Clamp01(t)); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 MoveTowards(const Vector3& c, const Vector3& t, float maxDistance) {
  Vector3 d = t - c;
  float m = Magnitude(d);
  if (m <= maxDistance || m == 0.f) return t;
  return c + d / m * maxDistance;
}
Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
  float sq = SqrMagnitude(v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}
// Dividing by the squared length lets n have any length: (3, 4, 0) on (0, 2, 0) gives n * (8 / 4)
// = (0, 4, 0).
Vector3 Project(const Vector3& v, const Vector3& n) {
  float sq = Dot(n, n);
  if (sq < engine::kFloatEpsilon) return Vector3(0);
  return n * (Dot(v, n) / sq);
}
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& n) { return v - Project(v, n); }
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }
float Angle(const Vector3& from, const Vector3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.f;
  float d = engine::Clamp(Dot(from, to) / denom, -1.f, 1.f);
  return std::acos(d) * kRad2Deg;
}
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
  float a = Angle(from, to);
  float s = Dot(axis, Cross(from, to));
  return s < 0.f ? -a : a;
}
// Turns the direction and interpolates the length separately: halfway from (1, 0, 0) to (0, 3, 0)
// points 45 degrees between them with length 2.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
  t = engine::Clamp01(t);
  float ma = Magnitude(a), mb = Magnitude(b);
  if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
  Vector3 na = a / ma, nb = b / mb;
  float angle = Angle(na, nb) * kDeg2Rad;
  Vector3 dir;
  if (angle < 1e-5f) {
    dir = na;
  } else {
    Vector3 axis = Cross(na, nb);
    // Opposite directions have no usable cross product, so a perpendicular axis is made from
    // right, or from up when na already lies close to the x axis.
    if (SqrMagnitude(axis) < 1e-12f) axis = std::fabs(na.x) < 0.9f ? Cross(na, right) : Cross(na, up);
    dir = Quat::AngleAxis(angle * t * kRad2Deg, Normalized(axis)) * na;
  }
  return dir * engine::LerpUnclamped(ma, mb, t);
}
}  // namespace Vec3

namespace Vec2 {
bool Approximately(const Vector2& a, const Vector2& b) {
  Vector2 d = a - b;
  return d.x * d.x + d.y * d.y < kVectorEqualitySqr;
}
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * engine::Clamp01(t); }
float Distance(const Vector2& a, const Vector2& b) { return glm::length(a - b); }
Vector2 Normalized(const Vector2& v) {
  float m = glm::length(v);
  return m > 1e-5f ? v / m : Vector2(0);
}
float Angle(const Vector2& from, const Vector2& to) {
  return Vec3::Angle(Vector3(from, 0.f), Vector3(to, 0.f));
}
float SignedAngle(const Vector2& from, const Vector2& to) {
  float a = Angle(from, to);
  return (from.x * to.y - from.y * to.x) < 0.f ? -a : a;
}
}  // namespace Vec2

namespace Quat {
namespace {
float WrapDegrees(float d) {
  d = std::fmod(d, 360.f);
  if (d < 0.f) d += 360.f;
  // A tiny negative angle plus 360 can round to 360 itself, which would break the [0, 360) range.
  if (d >= 360.f || d == 0.f) d = 0.f;  // also folds -0
  return d;
}
}  // namespace

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  Vector3 n = Vec3::Normalized(axis);
  if (Vec3::SqrMagnitude(n) == 0.f) return identity;
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return Quaternion(std::cos(h), n.x * s, n.y * s, n.z * s);
}
Quaternion Euler(float x, float y, float z) {
  return AngleAxis(y, Vec3::up) * AngleAxis(x, Vec3::right) * AngleAxis(z, Vec3::forward);
}
Quaternion Euler(const Vector3& d) { return Euler(d.x, d.y, d.z); }

// Reads the angles off the matrix of qy * qx * qz, so it must change together with Euler. asin
// limits x to [-90, 90] before wrapping, so Euler(100, 0, 0) reads back as about (80, 180, 180).
Vector3 ToEuler(const Quaternion& qIn) {
  Quaternion q = Normalized(qIn);
  glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
  auto at = [&](int row, int col) { return m[col][row]; };
  float sx = engine::Clamp(-at(1, 2), -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.9999995f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {  // looking straight up or down: y and z turn about the same axis; put it all in y
    // With x at 90 only y - z can be recovered: Euler(90, 30, 10) reads back as about (90, 20, 0).
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0.f;
  }
  return {WrapDegrees(x * kRad2Deg), WrapDegrees(y * kRad2Deg), WrapDegrees(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = Vec3::Normalized(forward);
  if (Vec3::SqrMagnitude(f) == 0.f) return identity;
  Vector3 r = Vec3::Cross(up, f);
  if (Vec3::SqrMagnitude(r) < 1e-12f) {
    // forward parallel to up: pick the rotation that takes +z to f directly
    return FromToRotation(Vec3::forward, f);
  }
  r = Vec3::Normalized(r);
  // Rebuilding up from the other two makes the columns orthonormal, as quat_cast needs, even when
  // the up passed in leans towards f.
  Vector3 u = Vec3::Cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return Normalized(glm::quat_cast(m));
}

// 1 + cos and the cross product stand in the ratio of cos and sin of half the angle, so
// normalising gives the rotation without trigonometry. A zero vector gives d = 0 and no cross
// product, hence identity.
Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = Vec3::Normalized(from), b = Vec3::Normalized(to);
  float d = Vec3::Dot(a, b);
  if (d >= 1.f - 1e-7f) return identity;
  // For opposite vectors both 1 + d and the cross product vanish, so half a turn about a
  // perpendicular axis is built explicitly.
  if (d <= -1.f + 1e-7f) {
    Vector3 axis = Vec3::Cross(Vec3::right, a);
    if (Vec3::SqrMagnitude(axis) < 1e-6f) axis = Vec3::Cross(Vec3::up, a);
    return AngleAxis(180.f, axis);
  }
  Vector3 c = Vec3::Cross(a, b);
  return Normalized(Quaternion(1.f + d, c.x, c.y, c.z));
}

Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  // q and -q are the same rotation; taking the sign nearer to a makes the blend go the short way
  // round.
  Quaternion b = Dot(a, bIn) < 0.f ? -bIn : bIn;
  Quaternion r(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  return Normalized(r);
}
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, engine::Clamp01(t)); }
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
  Quaternion b = bIn;
  float d = Dot(a, b);
  if (d < 0.f) {
    b = -b;
    d = -d;
  }
  // Close to d = 1, sin(theta) is too near zero to divide by. theta is half the rotation angle, so
  // the switch comes at about 3.6 degrees.
  if (d > 0.9995f) return LerpUnclamped(a, b, t);
  float theta = std::acos(engine::Clamp(d, -1.f, 1.f));
  float s = std::sin(theta);
  float wa = std::sin((1.f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Normalized(Quaternion(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, engine::Clamp01(t)); }
// Turns the step into a fraction of the remaining angle: 90 degrees apart with maxDegrees 30 gives
// t = 1/3. The end result can be -to, the same rotation with flipped signs.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
  float angle = Angle(from, to);
  if (angle == 0.f) return to;
  return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
}
Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }
Quaternion Normalized(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  if (m < engine::kFloatEpsilon) return identity;
  return Quaternion(q.w / m, q.x / m, q.y / m, q.z / m);
}
float Dot(const Quaternion& a, const Quaternion& b) { return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z; }
float Angle(const Quaternion& a, const Quaternion& b) {
  float d = std::min(std::fabs(Dot(Normalized(a), Normalized(b))), 1.f);
  return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * kRad2Deg;
}
bool Approximately(const Quaternion& a, const Quaternion& b) { return std::fabs(Dot(a, b)) > 1.f - 1e-6f; }
Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }
}  // namespace Quat

// Scaling the rotation's columns equals R * S, so a point is scaled first, then rotated, then
// moved.
Matrix4x4 TRS(const Vector3& p, const Quaternion& r, const Vector3& s) {
  Matrix4x4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vector4(p, 1.f);
  return m;
}

Color Color::LerpUnclamped(const Color& x, const Color& y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
Color Color::Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, engine::Clamp01(t)); }
bool Color::operator==(const Color& o) const {
  return glm::dot(Vector4(r - o.r, g - o.g, b - o.b, a - o.a), Vector4(r - o.r, g - o.g, b - o.b, a - o.a)) <
         kVectorEqualitySqr;
}
// Writes out only after every digit has parsed, so a failure leaves it untouched. "#FF8000" gives
// 255, 128, 0 and the preset alpha 255, that is about (1, 0.502, 0, 1).
bool Color::FromHex(const std::string& text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  unsigned v[4] = {0, 0, 0, 255};
  for (size_t i = 0; i < (text.size() - 1) / 2; ++i) {
    unsigned x = 0;
    for (size_t k = 0; k < 2; ++k) {
      char c = text[1 + i * 2 + k];
      unsigned d;
      if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
      else return false;
      x = x * 16 + d;
    }
    v[i] = x;
  }
  out = {v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, v[3] / 255.f};
  return true;
}

namespace {
// n must match the number of conversions in fmt. Text too long for the buffer is cut.
std::string Format(const char* fmt, float a, float b, float c, float d, int n) {
  char buf[128];
  if (n == 2) std::snprintf(buf, sizeof buf, fmt, a, b);
  else if (n == 3) std::snprintf(buf, sizeof buf, fmt, a, b, c);
  else std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
  return buf;
}
}  // namespace
std::string ToString(const Vector2& v) { return Format("(%.2f, %.2f)", v.x, v.y, 0, 0, 2); }
std::string ToString(const Vector3& v) { return Format("(%.2f, %.2f, %.2f)", v.x, v.y, v.z, 0, 3); }
std::string ToString(const Vector4& v) { return Format("(%.2f, %.2f, %.2f, %.2f)", v.x, v.y, v.z, v.w, 4); }
std::string ToString(const Quaternion& q) { return Format("(%.5f, %.5f, %.5f, %.5f)", q.x, q.y, q.z, q.w, 4); }
std::string ToString(const Color& c) { return Format("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a, 4); }
std::string ToString(const Rect& r) {
  return Format("(x:%.2f, y:%.2f, width:%.2f, height:%.2f)", r.x, r.y, r.width, r.height, 4);
}

}  // namespace engine
