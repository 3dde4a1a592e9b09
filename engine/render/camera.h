#pragma once
// Camera: a view of the world and the conversions between world, viewport and screen points.
//
// Conventions:
// - Camera space is the camera's own left-handed frame: x right, y up, z forward (no flip), so
//   worldToCameraMatrix() is the inverse of the camera's position and rotation.
// - projectionMatrix() maps camera space to clip space with w = z and depth z in [near, far] to
//   -1..1 (OpenGL depth range). Front faces, clockwise in the world, stay clockwise on screen.
// - Viewport points run 0..1 from the bottom-left of the camera's rect; screen points are pixels
//   from the bottom-left of the screen (Screen::width/height). In every point the z component is
//   the distance in world units along the camera's forward axis.
#include <vector>

#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/render/geometry.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Behaviour {
 public:
  ~Camera() override;
  void OnEnable() override;
  void OnDisable() override;

  // The first enabled camera whose object is tagged "MainCamera", else the first enabled camera;
  // nullptr when there is none.
  [[nodiscard]] static Camera* main();
  // Every enabled camera in creation order.
  [[nodiscard]] static const std::vector<Camera*>& allCameras();

  // Vertical field of view in degrees, kept within 0.00001..179.
  [[nodiscard]] float fieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  [[nodiscard]] float nearClipPlane() const { return near_; }
  void SetNearClipPlane(float d) { near_ = d; }
  [[nodiscard]] float farClipPlane() const { return far_; }
  void SetFarClipPlane(float d) { far_ = d; }
  [[nodiscard]] bool orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  // Half the view height in world units when orthographic.
  [[nodiscard]] float orthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float s) { orthographicSize_ = s; }
  // Width / height of the camera's pixel rect, unless set explicitly.
  [[nodiscard]] float aspect() const;
  void SetAspect(float a) { aspectOverride_ = a; }
  void ResetAspect() { aspectOverride_ = 0.f; }

  [[nodiscard]] const Color& backgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& c) { background_ = c; }
  [[nodiscard]] CameraClearFlags clearFlags() const { return clearFlags_; }
  void SetClearFlags(CameraClearFlags f) { clearFlags_ = f; }
  // Cameras draw in increasing depth.
  [[nodiscard]] float depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  [[nodiscard]] int cullingMask() const { return cullingMask_; }
  void SetCullingMask(int mask) { cullingMask_ = mask; }
  // Normalised part of the screen the camera draws to.
  [[nodiscard]] const Rect& rect() const { return rect_; }
  void SetRect(const Rect& r) { rect_ = r; }
  [[nodiscard]] Rect pixelRect() const;
  [[nodiscard]] float pixelWidth() const { return pixelRect().width; }
  [[nodiscard]] float pixelHeight() const { return pixelRect().height; }

  [[nodiscard]] Matrix4x4 projectionMatrix() const;
  [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
  [[nodiscard]] Matrix4x4 cameraToWorldMatrix() const;

  [[nodiscard]] Vector3 WorldToViewport(const Vector3& world) const;
  [[nodiscard]] Vector3 ViewportToWorld(const Vector3& viewport) const;
  [[nodiscard]] Vector3 WorldToScreen(const Vector3& world) const;
  // The camera's view as it is now, kept to project many points (while the camera, its screen and
  // its settings stay as they were) without working its matrices out for each.
  struct ScreenProjection {
    Matrix4x4 worldToCamera{1.f}, projection{1.f};
    Rect pixels;
    [[nodiscard]] Vector3 WorldToScreen(const Vector3& world) const;
  };
  [[nodiscard]] ScreenProjection CurrentScreenProjection() const;
  [[nodiscard]] Vector3 ScreenToWorld(const Vector3& screen) const;
  [[nodiscard]] Vector3 ViewportToScreen(const Vector3& viewport) const;
  [[nodiscard]] Vector3 ScreenToViewport(const Vector3& screen) const;
  // A ray from the near plane through the point (z of the argument is ignored).
  [[nodiscard]] Ray ScreenRay(const Vector2& screen) const;
  [[nodiscard]] Ray ScreenRay(const Vector3& screen) const { return ScreenRay(Vector2(screen)); }
  [[nodiscard]] Ray ViewportRay(const Vector2& viewport) const;

 private:
  float fieldOfView_ = 60.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.f;
  float aspectOverride_ = 0.f;
  Color background_{0.19215687f, 0.3019608f, 0.4745098f, 0.f};
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  float depth_ = 0.f;
  int cullingMask_ = -1;
  Rect rect_{0, 0, 1, 1};
};

}  // namespace engine
