/*
 * Keeps enabled cameras listed in the render world and converts points between world, viewport and
 * screen. World points pass through the view and projection matrices to the viewport, then through
 * the pixel rect to the screen; the reverse path rebuilds the camera-space point from the lens
 * settings instead of inverting the projection. Matrices and rects are worked out on each call, so
 * setting changes show at once.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/loop/screen.h"
#include "engine/object/scene_object.h"
#include "engine/render/render_world.h"
#include "engine/scene/transform.h"

namespace engine {

Camera::~Camera() { RemoveFromRenderWorld<Camera>(this, &RenderWorld::cameras); }

void Camera::OnEnable() {
  if (RenderWorld* w = RenderWorld::Current()) w->cameras.Add(this);
}
void Camera::OnDisable() { RemoveFromRenderWorld<Camera>(this, &RenderWorld::cameras); }

Camera* Camera::main() {
  Engine* e = Engine::TryCurrent();
  RenderWorld* w = e ? e->FindSystem<RenderWorld>() : nullptr;
  if (!w) return nullptr;
  for (Camera* c : w->cameras.items())
    if (c->sceneObject()->CompareTag("MainCamera")) return c;
  return w->cameras.size() > 0 ? w->cameras[0] : nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
  // Gives the returned reference something lasting to point to when there is no engine or render
  // world.
  static const std::vector<Camera*> none;
  Engine* e = Engine::TryCurrent();
  RenderWorld* w = e ? e->FindSystem<RenderWorld>() : nullptr;
  return w ? w->cameras.items() : none;
}

void Camera::SetFieldOfView(float degrees) {
  // A NaN would pass through a clamp, so non-finite input leaves the old angle in place.
  if (!std::isfinite(degrees)) return;
  fieldOfView_ = engine::Clamp(degrees, 0.00001f, 179.f);
}

// A rect of {0.5, 0, 0.5, 1} on a 1920 x 1080 screen gives {960, 0, 960, 1080}.
Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {rect_.x * w, rect_.y * h, rect_.width * w, rect_.height * h};
}

float Camera::aspect() const {
  if (aspectOverride_ > 0.f) return aspectOverride_;
  Rect r = pixelRect();
  return r.height > 0.f ? r.width / r.height : 1.f;
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic_) {
    // With size 5 and aspect 2 the view spans -10..10 across and -5..5 up.
    float hw = orthographicSize_ * aspect();
    return glm::orthoLH_NO(-hw, hw, -orthographicSize_, orthographicSize_, near_, far_);
  }
  return glm::perspectiveLH_NO(fieldOfView_ * kDeg2Rad, aspect(), near_, far_);
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  Transform* t = transform();
  // Scale is fixed at one so the object's own scale cannot stretch the view or the distances along
  // z.
  return TRS(t->position(), t->rotation(), Vec3::one);
}

Matrix4x4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

namespace {
// A world point through the camera's matrices to the viewport (z: the distance in front).
Vector3 ToViewport(const Matrix4x4& worldToCamera, const Matrix4x4& projection, const Vector3& world) {
  const Vector3 view = Vector3(worldToCamera * Vector4(world, 1.f));
  const Vector4 clip = projection * Vector4(view, 1.f);
  float w = clip.w;
  if (std::fabs(w) < 1e-12f) w = w < 0.f ? -1e-12f : 1e-12f;
  // Returns the camera-space z, not clip depth, because ViewportToWorld needs that distance to
  // undo this.
  return {(clip.x / w + 1.f) * 0.5f, (clip.y / w + 1.f) * 0.5f, view.z};
}

Vector3 ViewportToPixels(const Rect& r, const Vector3& v) { return {r.x + v.x * r.width, r.y + v.y * r.height, v.z}; }
}  // namespace

Vector3 Camera::WorldToViewport(const Vector3& world) const {
  return ToViewport(worldToCameraMatrix(), projectionMatrix(), world);
}

Vector3 Camera::ViewportToWorld(const Vector3& viewport) const {
  float nx = viewport.x * 2.f - 1.f, ny = viewport.y * 2.f - 1.f, z = viewport.z;
  Vector3 view;
  if (orthographic_) {
    view = {nx * orthographicSize_ * aspect(), ny * orthographicSize_, z};
  } else {
    // Half the view height at distance z: 60 degrees at z = 10 gives about 5.77, so viewport y = 1
    // lands 5.77 above the axis.
    float halfHeight = std::tan(fieldOfView_ * kDeg2Rad * 0.5f) * z;
    view = {nx * halfHeight * aspect(), ny * halfHeight, z};
  }
  return Vector3(cameraToWorldMatrix() * Vector4(view, 1.f));
}

Vector3 Camera::ViewportToScreen(const Vector3& v) const { return ViewportToPixels(pixelRect(), v); }

Vector3 Camera::ScreenToViewport(const Vector3& s) const {
  Rect r = pixelRect();
  // An empty rect yields 0 on that axis instead of dividing by zero.
  return {r.width != 0.f ? (s.x - r.x) / r.width : 0.f, r.height != 0.f ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vector3 Camera::WorldToScreen(const Vector3& world) const { return ViewportToScreen(WorldToViewport(world)); }

Camera::ScreenProjection Camera::CurrentScreenProjection() const {
  return {worldToCameraMatrix(), projectionMatrix(), pixelRect()};
}

Vector3 Camera::ScreenProjection::WorldToScreen(const Vector3& world) const {
  return ViewportToPixels(pixels, ToViewport(worldToCamera, projection, world));
}

Vector3 Camera::ScreenToWorld(const Vector3& screen) const { return ViewportToWorld(ScreenToViewport(screen)); }

Ray Camera::ViewportRay(const Vector2& v) const {
  Vector3 nearPoint = ViewportToWorld({v.x, v.y, near_});
  if (orthographic_) return {nearPoint, transform()->forward()};
  // A second point one unit deeper at the same viewport position gives the perspective ray its
  // slant.
  Vector3 farPoint = ViewportToWorld({v.x, v.y, near_ + 1.f});
  return {nearPoint, Vec3::Normalized(farPoint - nearPoint)};
}

Ray Camera::ScreenRay(const Vector2& screen) const {
  Vector3 v = ScreenToViewport({screen.x, screen.y, 0.f});
  return ViewportRay({v.x, v.y});
}

}  // namespace engine
