/*
 * Solves p1 + d * t = p3 + e * s with cross products and accepts the point only if both s and t
 * lie in [0, 1].
 */
#include "core/utils/math2d.h"

namespace Corvo::Utils {

bool Math2D::LineSegmentsIntersection(const engine::Vector2& p1, const engine::Vector2& p2, const engine::Vector2& p3,
                                      const engine::Vector2& p4, engine::Vector2& intersection) {
  intersection = {0.f, 0.f};
  const engine::Vector2 d = p2 - p1;
  const engine::Vector2 e = p4 - p3;
  const float den = d.x * e.y - d.y * e.x;
  // A zero-length segment also gives 0 here and is rejected.
  if (den == 0.f) return false;
  // For (0,0)-(2,2) and (0,2)-(2,0), den is -8, s and t are both 0.5, and the point is (1, 1).
  const float s = (d.y * (p3.x - p1.x) - d.x * (p3.y - p1.y)) / den;  // along p3-p4
  if (s > 1.f || s < 0.f) return false;
  const float t = ((p3.x - p1.x) * e.y - (p3.y - p1.y) * e.x) / den;  // along p1-p2
  if (t < 0.f || t > 1.f) return false;
  intersection = p1 + d * t;
  return true;
}

}  // namespace Corvo::Utils
