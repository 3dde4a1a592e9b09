#pragma once
// The engine's one random generator (xoshiro128**), seedable for deterministic runs.
#include <cstdint>

#include "engine/math/math.h"

namespace engine {

class Random {
 public:
  static void InitState(std::uint64_t seed);
  // Integer in [min, max); min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max], both ends reachable.
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static std::uint32_t NextUInt();
  static Vector3 insideUnitSphere();
  static Vector3 onUnitSphere();
  static Vector2 insideUnitCircle();
  static Quaternion rotation();
  static void Reset() { InitState(0x5eed); }
};

}  // namespace engine
