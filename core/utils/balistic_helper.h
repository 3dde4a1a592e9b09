#pragma once
// Projectile positions, launch velocities and sampled flight paths under the physics gravity.
#include <vector>

#include "engine/math/math.h"

namespace Corvo::Utils {

class BalisticHelper {
 public:
  // from + velocity * time + g * time^2 / 2.
  static engine::Vector3 CalculatePosition(const engine::Vector3& from, const engine::Vector3& velocity, float time);
  // The launch velocity that reaches `to` after `time`. Throws std::invalid_argument for a time of 0.
  static engine::Vector3 CalculateVelocity(const engine::Vector3& from, const engine::Vector3& to, float time);
  // Clears `points`, then adds the positions at 0, timestep, 2 * timestep, ... below `time`, then at
  // `time` itself. Throws std::invalid_argument for a timestep that is not positive.
  static void CalculatePathByVelocity(std::vector<engine::Vector3>& points, const engine::Vector3& from,
                                      const engine::Vector3& velocity, float time, float timestep);
};

}  // namespace Corvo::Utils
