#pragma once
// 2D segment intersection.
#include "engine/math/math.h"

namespace Corvo::Utils {

class Math2D {
 public:
  // Whether segment p1-p2 meets segment p3-p4; touching at an end point counts. Parallel segments
  // (overlapping ones included) never meet. `intersection` is set to the meeting point, or to
  // (0, 0) when they do not meet.
  static bool LineSegmentsIntersection(const engine::Vector2& p1, const engine::Vector2& p2,
                                       const engine::Vector2& p3, const engine::Vector2& p4,
                                       engine::Vector2& intersection);
};

}  // namespace Corvo::Utils
