#pragma once
// Line drawing with the engine's editor gizmos, for use inside a component's gizmo pass: lines
// take the current gizmo colour and last until the next pass.
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {
class Transform;
}

namespace Corvo::Utils {

class GizmosDrawer {
 public:
  static void DrawArrow(const engine::Vector3& position, const engine::Vector3& direction, float arrowHeadLength = 0.25f,
                        float arrowHeadAngle = 20.f);
  static void DrawArrowHeadUtil(const engine::Vector3& position, const engine::Vector3& direction,
                                float arrowHeadLength = 0.25f, float arrowHeadAngle = 20.f);
  // Segments between consecutive points; nothing for fewer than 2.
  static void DrawCurvedLine(const std::vector<engine::Vector3>& points);
  // The great-circle arc with a head (length 0.25, angle 20) at each end; the head parameters are
  // accepted for call compatibility.
  static void DrawSphericalDoubleSideArrow(const engine::Vector3& point1, const engine::Vector3& point2,
                                           float resolution = 0.5f, float arrowHeadLength = 0.25f,
                                           float arrowHeadAngle = 20.f);
  static void DrawSphericalDoubleSideArrow(const engine::Transform& transform1, const engine::Transform& transform2,
                                           float resolution = 0.5f, float arrowHeadLength = 0.25f,
                                           float arrowHeadAngle = 20.f);
  // A solid sphere of that radius at each point; 2D points at (x, y, 0).
  static void DrawPoints(const std::vector<engine::Vector3>& points, float radius);
  static void DrawPoints(const std::vector<engine::Vector2>& points, float radius);
  // Text labels are an editor feature; the game draws nothing.
  static void DrawText(const engine::Vector3& position, const std::string& text, int size = 24);
};

}  // namespace Corvo::Utils
