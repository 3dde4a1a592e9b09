/*
 * Produces random numbers, points and rotations from one shared 128-bit state. NextUInt advances
 * that state and the other draws are built on it, so the sequence of calls decides the results. A
 * draw made before InitState first seeds the state with a fixed value, which keeps such runs
 * repeatable too.
 */
#include "engine/loop/random.h"

#include <cmath>

namespace engine {
namespace {
std::uint32_t g_state[4];
bool g_seeded = false;
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
void EnsureSeeded() {
  if (!g_seeded) Random::InitState(0x5eed);
}
}  // namespace

void Random::InitState(std::uint64_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix(x), b = SplitMix(x);
  g_state[0] = static_cast<std::uint32_t>(a);
  g_state[1] = static_cast<std::uint32_t>(a >> 32);
  g_state[2] = static_cast<std::uint32_t>(b);
  g_state[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would only ever yield zeros, so one bit is forced on.
  if ((g_state[0] | g_state[1] | g_state[2] | g_state[3]) == 0) g_state[0] = 1;
  g_seeded = true;
}

std::uint32_t Random::NextUInt() {
  EnsureSeeded();
  std::uint32_t* s = g_state;
  const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const std::uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // With a span of 10, a raw 2147483648 gives 5; 64 bits also hold spans wider than int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Lemire's multiply-shift: unbiased enough for game use and allocation-free.
  std::uint64_t r = (static_cast<std::uint64_t>(NextUInt()) * span) >> 32;
  return static_cast<int>(min + static_cast<std::int64_t>(r));
}

// The 24 bits kept fit a float exactly, so 1 is reachable.
float Random::value() { return static_cast<float>(NextUInt() >> 8) / 16777215.f; }

float Random::Range(float min, float max) {
  float v = min + (max - min) * value();
  return v;
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 v(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    float sq = Vec3::SqrMagnitude(v);
    // Rejecting points outside the ball avoids crowding toward the cube's corners.
    if (sq > 1e-6f && sq <= 1.f) return v / std::sqrt(sq);
  }
}
Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }
Vector2 Random::insideUnitCircle() {
  float a = Range(0.f, 2.f * engine::kPi);
  // The square root evens density by area: 0.25 gives radius 0.5.
  float r = std::sqrt(value());
  return {std::cos(a) * r, std::sin(a) * r};
}
Quaternion Random::rotation() {
  return Quat::Euler(Range(0.f, 360.f), Range(0.f, 360.f), Range(0.f, 360.f));
}

}  // namespace engine
