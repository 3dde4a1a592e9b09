#pragma once
// Line drawing for visual debugging with the engine's debug lines: arrows, double-headed arrows
// along a great-circle arc, polylines, oriented boxes and box casts. Lines without a duration last
// one frame.
#include <utility>
#include <vector>

#include "engine/math/math.h"

namespace engine {
class Transform;
}

namespace Corvo::Utils {

class DebugDrawer {
 public:
  // An oriented box: its centre and the four front-face corners relative to it, after rotation.
  // Unrotated, the front face is the one at -z. Each back corner is the negation of the
  // diagonally opposite front corner.
  struct Box {
    engine::Vector3 origin{0, 0, 0};
    engine::Vector3 localFrontTopLeft{0, 0, 0};
    engine::Vector3 localFrontTopRight{0, 0, 0};
    engine::Vector3 localFrontBottomLeft{0, 0, 0};
    engine::Vector3 localFrontBottomRight{0, 0, 0};

    Box() = default;
    Box(const engine::Vector3& origin, const engine::Vector3& halfExtents);
    Box(const engine::Vector3& origin, const engine::Vector3& halfExtents, const engine::Quaternion& orientation);

    // Turns the front corners about the centre.
    void Rotate(const engine::Quaternion& orientation);

    [[nodiscard]] engine::Vector3 localBackTopLeft() const { return -localFrontBottomRight; }
    [[nodiscard]] engine::Vector3 localBackTopRight() const { return -localFrontBottomLeft; }
    [[nodiscard]] engine::Vector3 localBackBottomLeft() const { return -localFrontTopRight; }
    [[nodiscard]] engine::Vector3 localBackBottomRight() const { return -localFrontTopLeft; }

    [[nodiscard]] engine::Vector3 frontTopLeft() const { return origin + localFrontTopLeft; }
    [[nodiscard]] engine::Vector3 frontTopRight() const { return origin + localFrontTopRight; }
    [[nodiscard]] engine::Vector3 frontBottomLeft() const { return origin + localFrontBottomLeft; }
    [[nodiscard]] engine::Vector3 frontBottomRight() const { return origin + localFrontBottomRight; }
    [[nodiscard]] engine::Vector3 backTopLeft() const { return origin + localBackTopLeft(); }
    [[nodiscard]] engine::Vector3 backTopRight() const { return origin + localBackTopRight(); }
    [[nodiscard]] engine::Vector3 backBottomLeft() const { return origin + localBackBottomLeft(); }
    [[nodiscard]] engine::Vector3 backBottomRight() const { return origin + localBackBottomRight(); }
  };

  // A ray from position along direction with an arrow head at its tip.
  static void DrawArrow(const engine::Vector3& position, const engine::Vector3& direction, float arrowHeadLength = 0.25f,
                        float arrowHeadAngle = 20.f);
  // Two rays of arrowHeadLength from position, turned back from direction by 180 +/- angle degrees
  // about the up axis of the rotation looking along direction.
  static void DrawArrowHeadUtil(const engine::Vector3& position, const engine::Vector3& direction,
                                float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.f);
  // Red segments between consecutive points, kept for `time` seconds, drawn over geometry.
  static void DrawCurvedLine(const std::vector<engine::Vector3>& points, float time);
  // The great-circle arc between the points with an arrow head at each end. The heads always use
  // length 0.25 and angle 20; the head parameters are accepted for call compatibility.
  static void DrawSphericalDoubleSideArrow(const engine::Vector3& point1, const engine::Vector3& point2, float time = 1.f,
                                           float resolution = 0.5f, float arrowHeadLength = 0.25f,
                                           float arrowHeadAngle = 20.f);
  static void DrawSphericalDoubleSideArrow(const engine::Transform& transform1, const engine::Transform& transform2,
                                           float resolution = 0.5f, float arrowHeadLength = 0.25f,
                                           float arrowHeadAngle = 20.f);

  static void DrawBox(const engine::Vector3& origin, const engine::Vector3& halfExtents,
                      const engine::Quaternion& orientation, const engine::Color& color);
  // The 12 edges: front face top, right, bottom, left; back face likewise; then the front-to-back
  // edges at top left, top right, bottom right, bottom left.
  static void DrawBox(const Box& box, const engine::Color& color);
  // The box at origin and at origin + normalised direction * distance, and the eight lines joining
  // their corresponding corners.
  static void DrawBoxCastBox(const engine::Vector3& origin, const engine::Vector3& halfExtents,
                             const engine::Quaternion& orientation, const engine::Vector3& direction, float distance,
                             const engine::Color& color);
  // The box where a cast along direction stopped after hitInfoDistance.
  static void DrawBoxCastOnHit(const engine::Vector3& origin, const engine::Vector3& halfExtents,
                               const engine::Quaternion& orientation, const engine::Vector3& direction,
                               float hitInfoDistance, const engine::Color& color);
  [[nodiscard]] static engine::Vector3 CastCenterOnCollision(const engine::Vector3& origin,
                                                             const engine::Vector3& direction, float hitInfoDistance);
  [[nodiscard]] static engine::Vector3 RotatePointAroundPivot(const engine::Vector3& point, const engine::Vector3& pivot,
                                                              const engine::Quaternion& rotation);

  // The two arrow-head directions (unit length times arrowHeadLength) used by DrawArrowHeadUtil.
  [[nodiscard]] static std::pair<engine::Vector3, engine::Vector3> ArrowHeadRays(const engine::Vector3& direction,
                                                                                 float arrowHeadLength,
                                                                                 float arrowHeadAngle);
};

}  // namespace Corvo::Utils
