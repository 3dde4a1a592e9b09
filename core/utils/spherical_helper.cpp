/*
 * Measures arcs around the world origin and samples points along them. The overloads taking
 * transforms or no radius reduce to the two that take points and a radius. CalculatePath first
 * measures the arc, derives a whole number of steps from it, then interpolates at equal fractions,
 * so the spacing is usually a little finer than the requested resolution.
 */
#include "core/utils/spherical_helper.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/scene/transform.h"

namespace Corvo::Utils {

using engine::Vector3;
namespace Vec3 = engine::Vec3;

namespace {
float LargerRadius(const Vector3& a, const Vector3& b) { return std::max(Vec3::Magnitude(a), Vec3::Magnitude(b)); }
}  // namespace

float SphericalHelper::CalculateDistanceBetweenPointsOnSphere(const Vector3& point1, const Vector3& point2,
                                                              float radius) {
  // A zero radius would make the division below 0 / 0.
  if (radius == 0.f) return 0.f;
  // Rounding can push the cosine just past 1 for (nearly) equal directions.
  const float cosine = std::clamp(Vec3::Dot(point1, point2) / (radius * radius), -1.f, 1.f);
  // The angle is in radians, so radius times angle is the arc length: perpendicular points at
  // radius 2 give 2 * 1.571 = 3.14.
  return radius * std::acos(cosine);
}

float SphericalHelper::CalculateDistanceBetweenPointsOnSphere(const Vector3& point1, const Vector3& point2) {
  return CalculateDistanceBetweenPointsOnSphere(point1, point2, LargerRadius(point1, point2));
}

float SphericalHelper::CalculateDistanceBetweenPointsOnSphere(const engine::Transform& t1, const engine::Transform& t2,
                                                              float radius) {
  return CalculateDistanceBetweenPointsOnSphere(t1.position(), t2.position(), radius);
}

float SphericalHelper::CalculateDistanceBetweenPointsOnSphere(const engine::Transform& t1,
                                                              const engine::Transform& t2) {
  return CalculateDistanceBetweenPointsOnSphere(t1.position(), t2.position());
}

std::vector<Vector3> SphericalHelper::CalculatePath(const Vector3& point1, const Vector3& point2, float radius,
                                                    float resolution) {
  // Written as a negated comparison so that NaN is rejected too, along with zero and negative
  // values.
  if (!(resolution > 0.f)) throw std::invalid_argument("SphericalHelper.CalculatePath: resolution must be positive");
  const float length = CalculateDistanceBetweenPointsOnSphere(point1, point2, radius);
  // Rounding up keeps a step from exceeding the resolution: an arc of 3.14 at resolution 1 gives 4
  // steps of about 0.785.
  const int count = static_cast<int>(std::ceil(length / resolution));
  std::vector<Vector3> path;
  if (count <= 0) {  // no arc to walk: the fraction i / count would be 0 / 0
    path.push_back(point1);
    return path;
  }
  // One more point than steps, because both ends are included; the loop below runs to count
  // itself, where the fraction is exactly 1.
  path.reserve(static_cast<std::size_t>(count) + 1);
  for (int i = 0; i <= count; ++i)
    path.push_back(Vec3::Slerp(point1, point2, static_cast<float>(i) / static_cast<float>(count)));
  return path;
}

std::vector<Vector3> SphericalHelper::CalculatePath(const Vector3& point1, const Vector3& point2, float resolution) {
  return CalculatePath(point1, point2, LargerRadius(point1, point2), resolution);
}

}  // namespace Corvo::Utils
