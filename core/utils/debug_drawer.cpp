/*
 * Turns arrows, curves, boxes and box casts into lines and rays of the engine's debug drawing. Box
 * keeps its centre apart from its corner offsets, so turning a box never moves it. The box-cast
 * functions build boxes and hand them to DrawBox, while the arrow functions share ArrowHeadRays
 * for their heads. No state is kept between calls.
 */
#include "core/utils/debug_drawer.h"

#include "core/utils/spherical_helper.h"
#include "engine/debug/debug_draw.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;
namespace Quat = engine::Quat;
namespace Vec3 = engine::Vec3;

namespace {
// Head size of the spherical arrows: barb length in world units, and each barb's angle from the
// shaft in degrees.
constexpr float kSphericalHeadLength = 0.25f;
constexpr float kSphericalHeadAngle = 20.f;
}  // namespace

// The front face is the one at negative local z: half extents (1, 2, 3) put the front top left
// corner at (-1, 2, -3) from the centre.
DebugDrawer::Box::Box(const Vector3& o, const Vector3& h)
    : origin(o),
      localFrontTopLeft(-h.x, h.y, -h.z),
      localFrontTopRight(h.x, h.y, -h.z),
      localFrontBottomLeft(-h.x, -h.y, -h.z),
      localFrontBottomRight(h.x, -h.y, -h.z) {}

DebugDrawer::Box::Box(const Vector3& o, const Vector3& h, const Quaternion& orientation) : Box(o, h) {
  Rotate(orientation);
}

void DebugDrawer::Box::Rotate(const Quaternion& orientation) {
  // The corners are offsets from the centre, so they turn about zero; using origin as the pivot
  // would displace them. Repeated calls add up, as each starts from the corners already turned.
  const Vector3 pivot = Vec3::zero;
  localFrontTopLeft = RotatePointAroundPivot(localFrontTopLeft, pivot, orientation);
  localFrontTopRight = RotatePointAroundPivot(localFrontTopRight, pivot, orientation);
  localFrontBottomLeft = RotatePointAroundPivot(localFrontBottomLeft, pivot, orientation);
  localFrontBottomRight = RotatePointAroundPivot(localFrontBottomRight, pivot, orientation);
}

Vector3 DebugDrawer::RotatePointAroundPivot(const Vector3& point, const Vector3& pivot, const Quaternion& rotation) {
  // Turning (2, 0, 0) by 180 degrees about the y axis with pivot (1, 0, 0) turns the offset (1, 0,
  // 0) into (-1, 0, 0) and gives (0, 0, 0).
  return pivot + rotation * (point - pivot);
}

Vector3 DebugDrawer::CastCenterOnCollision(const Vector3& origin, const Vector3& direction, float hitInfoDistance) {
  // Normalising makes the distance count in world units: direction (0, 0, 5) with distance 2 moves
  // the centre by 2, not 10.
  return origin + Vec3::Normalized(direction) * hitInfoDistance;
}

std::pair<Vector3, Vector3> DebugDrawer::ArrowHeadRays(const Vector3& direction, float arrowHeadLength,
                                                       float arrowHeadAngle) {
  const Quaternion look = Quat::LookRotation(direction);
  // The yaw is applied in the arrow's own frame, before look turns it into the world. An angle of
  // 20 gives yaws of 200 and 160 degrees, so both barbs point backwards from the tip, 20 degrees
  // either side of the shaft.
  const Vector3 right = look * Quat::Euler(0.f, 180.f + arrowHeadAngle, 0.f) * Vec3::forward;
  const Vector3 left = look * Quat::Euler(0.f, 180.f - arrowHeadAngle, 0.f) * Vec3::forward;
  // Offsets from the tip, not positions; their length does not depend on the length of direction.
  return {right * arrowHeadLength, left * arrowHeadLength};
}

void DebugDrawer::DrawArrowHeadUtil(const Vector3& position, const Vector3& direction, float arrowHeadLength,
                                    float arrowHeadAngle) {
  const auto [right, left] = ArrowHeadRays(direction, arrowHeadLength, arrowHeadAngle);
  engine::Debug::DrawRay(position, right);
  engine::Debug::DrawRay(position, left);
}

void DebugDrawer::DrawArrow(const Vector3& position, const Vector3& direction, float arrowHeadLength,
                            float arrowHeadAngle) {
  engine::Debug::DrawRay(position, direction);
  // The length of direction is the length of the shaft, so the head sits at its far end.
  DrawArrowHeadUtil(position + direction, direction, arrowHeadLength, arrowHeadAngle);
}

void DebugDrawer::DrawCurvedLine(const std::vector<Vector3>& points, float time) {
  // Starting at 1 pairs each point with the one before it, so an empty or single-point list draws
  // nothing.
  for (std::size_t i = 1; i < points.size(); ++i)
    engine::Debug::DrawLine(points[i - 1], points[i], Color::red(), time, false);
}

void DebugDrawer::DrawSphericalDoubleSideArrow(const Vector3& point1, const Vector3& point2, float time,
                                               float resolution, float /*arrowHeadLength*/,
                                               float /*arrowHeadAngle*/) {
  const std::vector<Vector3> path = SphericalHelper::CalculatePath(point1, point2, resolution);
  DrawCurvedLine(path, time);
  if (path.size() < 2) return;  // coinciding points: no direction for the heads
  const std::size_t n = path.size();
  // Subtracting the inner neighbour makes each head point outwards along the last stretch of the
  // curve. With only two points, both heads use the same segment in opposite directions.
  DrawArrowHeadUtil(path[0], path[0] - path[1], kSphericalHeadLength, kSphericalHeadAngle);
  DrawArrowHeadUtil(path[n - 1], path[n - 1] - path[n - 2], kSphericalHeadLength, kSphericalHeadAngle);
}

void DebugDrawer::DrawSphericalDoubleSideArrow(const engine::Transform& transform1, const engine::Transform& transform2,
                                               float resolution, float arrowHeadLength, float arrowHeadAngle) {
  DrawSphericalDoubleSideArrow(transform1.position(), transform2.position(), 1.f, resolution, arrowHeadLength,
                               arrowHeadAngle);
}

void DebugDrawer::DrawBox(const Vector3& origin, const Vector3& halfExtents, const Quaternion& orientation,
                          const Color& color) {
  DrawBox(Box(origin, halfExtents, orientation), color);
}

void DebugDrawer::DrawBox(const Box& b, const Color& color) {
  using engine::Debug;
  // The twelve edges come in three groups: the front face as a closed loop, the back face
  // likewise, then the four edges joining them.
  Debug::DrawLine(b.frontTopLeft(), b.frontTopRight(), color);
  Debug::DrawLine(b.frontTopRight(), b.frontBottomRight(), color);
  Debug::DrawLine(b.frontBottomRight(), b.frontBottomLeft(), color);
  Debug::DrawLine(b.frontBottomLeft(), b.frontTopLeft(), color);

  Debug::DrawLine(b.backTopLeft(), b.backTopRight(), color);
  Debug::DrawLine(b.backTopRight(), b.backBottomRight(), color);
  Debug::DrawLine(b.backBottomRight(), b.backBottomLeft(), color);
  Debug::DrawLine(b.backBottomLeft(), b.backTopLeft(), color);

  Debug::DrawLine(b.frontTopLeft(), b.backTopLeft(), color);
  Debug::DrawLine(b.frontTopRight(), b.backTopRight(), color);
  Debug::DrawLine(b.frontBottomRight(), b.backBottomRight(), color);
  Debug::DrawLine(b.frontBottomLeft(), b.backBottomLeft(), color);
}

void DebugDrawer::DrawBoxCastBox(const Vector3& origin, const Vector3& halfExtents, const Quaternion& orientation,
                                 const Vector3& direction, float distance, const Color& color) {
  using engine::Debug;
  // Makes distance the true length of the sweep, whatever the length of direction.
  const Vector3 d = Vec3::Normalized(direction);
  const Box a(origin, halfExtents, orientation);
  const Box b(origin + d * distance, halfExtents, orientation);
  // Both boxes share one orientation, so the lines between matching corners are parallel and show
  // the swept volume.
  Debug::DrawLine(a.backBottomLeft(), b.backBottomLeft(), color);
  Debug::DrawLine(a.backBottomRight(), b.backBottomRight(), color);
  Debug::DrawLine(a.backTopLeft(), b.backTopLeft(), color);
  Debug::DrawLine(a.backTopRight(), b.backTopRight(), color);
  Debug::DrawLine(a.frontTopLeft(), b.frontTopLeft(), color);
  Debug::DrawLine(a.frontTopRight(), b.frontTopRight(), color);
  Debug::DrawLine(a.frontBottomLeft(), b.frontBottomLeft(), color);
  Debug::DrawLine(a.frontBottomRight(), b.frontBottomRight(), color);
  DrawBox(a, color);
  DrawBox(b, color);
}

void DebugDrawer::DrawBoxCastOnHit(const Vector3& origin, const Vector3& halfExtents, const Quaternion& orientation,
                                   const Vector3& direction, float hitInfoDistance, const Color& color) {
  // The hit distance is how far the box's centre travelled, so the box is drawn where the cast
  // stopped and not centred on the contact point.
  DrawBox(CastCenterOnCollision(origin, direction, hitInfoDistance), halfExtents, orientation, color);
}

}  // namespace Corvo::Utils
