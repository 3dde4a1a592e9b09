/*
 * Converts between screen points and points on a rectangle's plane. A screen point becomes a ray,
 * Intersect finds where that meets the plane, and LocalPoint carries the hit into the rectangle's
 * own space for the containment test. A null camera means overlay, where world x and y are the
 * screen coordinates themselves. Output arguments are written only when a function returns true.
 */
#include "engine/canvas/screen_points.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/scene/rect_transform.h"

namespace engine {

Ray ScreenRay(const Camera* camera, const Vector2& p) {
  if (camera) return camera->ScreenRay(p);
  return {{p.x, p.y, 0.f}, Vec3::forward};
}

namespace {
// The rectangle's plane meets the screen point's ray (or line, without a camera) at `world`.
bool Intersect(const Matrix4x4& toWorld, const Vector2& p, const Camera* camera, Vector3& world) {
  // The w of 0 keeps translation out of the normal; column 3 of the matrix is the rectangle's
  // origin, a point on the plane.
  Plane plane{Vec3::Normalized(Vector3(toWorld * Vector4(0, 0, -1, 0))), Vector3(toWorld[3])};
  Ray ray = ScreenRay(camera, p);
  if (camera) {
    float d = 0.f;
    if (!plane.Raycast(ray, d)) return false;
    world = ray.GetPoint(d);
    return true;
  }
  // Overlay: the whole line through the point counts, in front or behind.
  float denom = glm::dot(plane.normal, ray.direction);
  if (std::fabs(denom) < 1e-5f) return false;  // edge-on, within float rounding
  world = ray.GetPoint(glm::dot(plane.normal, plane.point - ray.origin) / denom);
  return true;
}

bool LocalPoint(const RectTransform* rect, const Vector2& p, const Camera* camera, Vector2& local) {
  const Matrix4x4 toWorld = rect->localToWorldMatrix();
  Vector3 world;
  if (!Intersect(toWorld, p, camera, world)) return false;
  Vector3 l = Vector3(glm::inverse(toWorld) * Vector4(world, 1.f));
  // The hit lies on the rectangle's plane, so local z is about 0 and can be dropped.
  local = {l.x, l.y};
  return true;
}
}  // namespace

bool ScreenToWorldInRect(const RectTransform* rect, const Vector2& p, const Camera* camera, Vector3& world) {
  return rect && Intersect(rect->localToWorldMatrix(), p, camera, world);
}

bool ScreenToLocal(const RectTransform* rect, const Vector2& p, const Camera* camera, Vector2& local) {
  return rect && LocalPoint(rect, p, camera, local);
}

bool ContainsScreenPoint(const RectTransform* rect, const Vector2& p, const Camera* camera) {
  Vector2 local;
  // A missing rectangle and a plane the ray misses both count as outside.
  if (!rect || !LocalPoint(rect, p, camera, local)) return false;
  return rect->rect().Contains(local);
}

Vector2 ScreenPointOf(const Camera* camera, const Vector3& world) {
  if (!camera) return {world.x, world.y};
  Vector3 s = camera->WorldToScreen(world);
  return {s.x, s.y};
}

}  // namespace engine
