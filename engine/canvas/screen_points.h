#pragma once
// Conversions between screen points (pixels, bottom-left origin) and points in a RectTransform's
// plane. The camera is the canvas's event camera; nullptr for screen-space overlay canvases,
// whose world x, y are screen pixels.
#include <typeinfo>

#include "engine/math/math.h"
#include "engine/render/geometry.h"
#include "engine/scene/rect_transform.h"

namespace engine {

class Camera;

// The transform as a RectTransform, or nullptr. An exact type test (RectTransform is final), far
// cheaper than a dynamic_cast on the canvas's per-frame paths.
[[nodiscard]] inline RectTransform* RectOf(Transform* t) {
  return t && typeid(*t) == typeid(RectTransform) ? static_cast<RectTransform*>(t) : nullptr;
}
[[nodiscard]] inline const RectTransform* RectOf(const Transform* t) {
  return t && typeid(*t) == typeid(RectTransform) ? static_cast<const RectTransform*>(t) : nullptr;
}

// With a camera, its ray through the point; without, the line along +z through (x, y).
[[nodiscard]] Ray ScreenRay(const Camera* camera, const Vector2& screenPoint);
// Where that ray meets the rectangle's plane; false when it runs parallel to the plane or
// (with a camera) the plane lies behind the camera.
bool ScreenToWorldInRect(const RectTransform* rect, const Vector2& screenPoint, const Camera* camera,
                         Vector3& worldPoint);
// The same point in the rectangle's local space (relative to its pivot, as rect() is).
bool ScreenToLocal(const RectTransform* rect, const Vector2& screenPoint, const Camera* camera,
                   Vector2& localPoint);
[[nodiscard]] bool ContainsScreenPoint(const RectTransform* rect, const Vector2& screenPoint,
                                       const Camera* camera = nullptr);
// Screen position of a world point; without a camera, its x and y.
[[nodiscard]] Vector2 ScreenPointOf(const Camera* camera, const Vector3& worldPoint);

}  // namespace engine
