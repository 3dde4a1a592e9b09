#pragma once
// Great-circle paths and arc lengths between two points seen from the world origin.
#include <vector>

#include "engine/math/math.h"

namespace engine {
class Transform;
}

namespace Corvo::Utils {

class SphericalHelper {
 public:
  // Points from point1 to point2 along the arc between their directions, each step at most
  // `resolution` long; the list holds ceil(arc / resolution) + 1 points. Coinciding directions
  // (an arc of 0) give the single point point1. Throws std::invalid_argument for a resolution
  // that is not positive.
  static std::vector<engine::Vector3> CalculatePath(const engine::Vector3& point1, const engine::Vector3& point2,
                                                    float radius, float resolution);
  // The same with radius = the larger of the two points' distances from the origin.
  static std::vector<engine::Vector3> CalculatePath(const engine::Vector3& point1, const engine::Vector3& point2,
                                                    float resolution);

  // radius * angle between the two directions (the cosine clamped to [-1, 1]).
  static float CalculateDistanceBetweenPointsOnSphere(const engine::Vector3& point1, const engine::Vector3& point2,
                                                      float radius);
  static float CalculateDistanceBetweenPointsOnSphere(const engine::Vector3& point1, const engine::Vector3& point2);
  static float CalculateDistanceBetweenPointsOnSphere(const engine::Transform& t1, const engine::Transform& t2,
                                                      float radius);
  static float CalculateDistanceBetweenPointsOnSphere(const engine::Transform& t1, const engine::Transform& t2);
};

}  // namespace Corvo::Utils
