/*
 * Evaluates motion under constant gravity in closed form; the velocity function inverts the
 * position formula, and the path function samples it.
 */
#include "core/utils/balistic_helper.h"

#include <stdexcept>

#include "engine/physics/physics.h"

namespace Corvo::Utils {

using engine::Vector3;

Vector3 BalisticHelper::CalculatePosition(const Vector3& from, const Vector3& velocity, float time) {
  return from + velocity * time + engine::Physics::gravity() * (time * time * 0.5f);
}

Vector3 BalisticHelper::CalculateVelocity(const Vector3& from, const Vector3& to, float time) {
  if (time == 0.f) throw std::invalid_argument("BalisticHelper.CalculateVelocity: time must not be 0");
  return (to - from - engine::Physics::gravity() * (time * time * 0.5f)) / time;
}

void BalisticHelper::CalculatePathByVelocity(std::vector<Vector3>& points, const Vector3& from,
                                             const Vector3& velocity, float time, float timestep) {
  // Written as a negation so that NaN is rejected too; a step of 0 would never end the loop.
  if (!(timestep > 0.f))
    throw std::invalid_argument("BalisticHelper.CalculatePathByVelocity: timestep must be positive");
  points.clear();
  // Multiples of the step rather than a running sum, so no rounding drift adds a stray sample.
  for (int i = 0;; ++i) {
    const float t = static_cast<float>(i) * timestep;
    // For time 1 and step 0.4 this keeps 0, 0.4 and 0.8.
    if (!(t < time)) break;
    points.push_back(CalculatePosition(from, velocity, t));
  }
  // Adds the exact end point; a time of 0 or less yields this point alone.
  points.push_back(CalculatePosition(from, velocity, time));
}

}  // namespace Corvo::Utils
