/*
 * Breaks arrows, polylines, arcs and points down into gizmo rays, lines and spheres. Straight
 * arrows and arcs share DrawArrowHeadUtil, which takes its head geometry from DebugDrawer, while
 * SphericalHelper supplies an arc as a list of points that is then drawn as a polyline. Nothing is
 * stored between calls.
 */
#include "core/utils/gizmos_drawer.h"

#include "core/utils/debug_drawer.h"
#include "core/utils/spherical_helper.h"
#include "engine/debug/debug_draw.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

using engine::Gizmos;
using engine::Vector3;

void GizmosDrawer::DrawArrowHeadUtil(const Vector3& position, const Vector3& direction, float arrowHeadLength,
                                     float arrowHeadAngle) {
  const auto [right, left] = DebugDrawer::ArrowHeadRays(direction, arrowHeadLength, arrowHeadAngle);
  Gizmos::DrawRay(position, right);
  Gizmos::DrawRay(position, left);
}

void GizmosDrawer::DrawArrow(const Vector3& position, const Vector3& direction, float arrowHeadLength,
                             float arrowHeadAngle) {
  Gizmos::DrawRay(position, direction);
  // The length of direction is the length of the shaft, so position (1, 0, 0) with direction (0,
  // 0, 2) puts the head at (1, 0, 2).
  DrawArrowHeadUtil(position + direction, direction, arrowHeadLength, arrowHeadAngle);
}

void GizmosDrawer::DrawCurvedLine(const std::vector<Vector3>& points) {
  // Starting at 1 keeps i - 1 in range and avoids size() - 1, which would wrap around for an empty
  // list.
  for (std::size_t i = 1; i < points.size(); ++i) Gizmos::DrawLine(points[i - 1], points[i]);
}

void GizmosDrawer::DrawSphericalDoubleSideArrow(const Vector3& point1, const Vector3& point2, float resolution,
                                                float /*arrowHeadLength*/, float /*arrowHeadAngle*/) {
  const std::vector<Vector3> path = SphericalHelper::CalculatePath(point1, point2, resolution);
  DrawCurvedLine(path);
  // The heads below read path[1] and path[n - 2], which need at least two points.
  if (path.size() < 2) return;
  const std::size_t n = path.size();
  // Each direction runs from the neighbouring point to the end point, so both heads point outwards
  // along the last bit of the arc.
  DrawArrowHeadUtil(path[0], path[0] - path[1], 0.25f, 20.f);
  DrawArrowHeadUtil(path[n - 1], path[n - 1] - path[n - 2], 0.25f, 20.f);
}

void GizmosDrawer::DrawSphericalDoubleSideArrow(const engine::Transform& transform1,
                                                const engine::Transform& transform2, float resolution,
                                                float arrowHeadLength, float arrowHeadAngle) {
  // Only the positions at the time of the call matter; rotation and scale play no part.
  DrawSphericalDoubleSideArrow(transform1.position(), transform2.position(), resolution, arrowHeadLength,
                               arrowHeadAngle);
}

void GizmosDrawer::DrawPoints(const std::vector<Vector3>& points, float radius) {
  for (const Vector3& p : points) Gizmos::DrawSphere(p, radius);
}

void GizmosDrawer::DrawPoints(const std::vector<engine::Vector2>& points, float radius) {
  for (const engine::Vector2& p : points) Gizmos::DrawSphere(Vector3(p.x, p.y, 0.f), radius);
}

void GizmosDrawer::DrawText(const Vector3& /*position*/, const std::string& /*text*/, int /*size*/) {}

}  // namespace Corvo::Utils
