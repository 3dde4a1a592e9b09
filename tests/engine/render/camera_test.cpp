// Camera conversions between world, viewport and screen; Camera::main.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

// Compares component by component with an absolute tolerance, so one failure doesn't hide the
// other two. The text in what is added to each failure message, which tells loop iterations apart.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol, const std::string& what = {}) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

// Members are built in declaration order, so the engine exists by the time the camera's object is
// created. Keep engine first. GoogleTest builds a new fixture for each test, so camera changes
// don't carry over.
class CameraFixture : public ::testing::Test {
 protected:
  Engine engine{{.screenWidth = 1080, .screenHeight = 1920}};
  Camera* cam = SceneObject::Create("Main Camera")->Add<Camera>();
};

TEST_F(CameraFixture, WorkedValuesOfTheDefaultPerspective) {
  // Half of the 60 degree field of view is 30 degrees, so at distance 10 the view reaches 5.774 up
  // and, with aspect 0.5625, 3.248 to the side.
  const float tan30 = std::tan(30.f * kDeg2Rad);
  const float aspect = 1080.f / 1920.f;
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 60.f);
  EXPECT_FLOAT_EQ(cam->aspect(), aspect);
  // Straight ahead lands at the screen centre, z being the distance along forward.
  ExpectNear(cam->WorldToScreen({0, 0, 10}), {540, 960, 10}, 1e-3f);
  // The top of the view at distance 10 is 10 tan(fov / 2) up; the right edge aspect times that.
  ExpectNear(cam->WorldToScreen({0, 10 * tan30, 10}), {540, 1920, 10}, 1e-2f);
  ExpectNear(cam->WorldToScreen({10 * tan30 * aspect, 0, 10}), {1080, 960, 10}, 1e-2f);
  // The opposite corner: the lower left of the view is (0, 0) in viewport units, which run to 1
  // instead of to the pixel size, hence the tighter tolerance.
  ExpectNear(cam->WorldToViewport({-10 * tan30 * aspect, -10 * tan30, 10}), {0, 0, 10}, 1e-5f);
  // Behind the camera, z is negative.
  EXPECT_LT(cam->WorldToViewport({0, 0, -5}).z, 0.f);
}

TEST_F(CameraFixture, WorkedValueOfAMovedAndTurnedCamera) {
  cam->transform()->SetPosition({0, 5, -10});
  // Depth equals the full distance sqrt(0 + 25 + 100), about 11.18, only because LookAt puts the
  // target on the forward axis.
  cam->transform()->LookAt(Vector3(0, 0, 0));
  ExpectNear(cam->WorldToScreen({0, 0, 0}), {540, 960, std::sqrt(125.f)}, 1e-3f);
  // A point to the camera's right lands right of centre.
  EXPECT_GT(cam->WorldToScreen({1, 0, 0}).x, 540.f);
}

TEST_F(CameraFixture, OrthographicWorkedValue) {
  cam->SetOrthographic(true);
  // The size is half the view height: y = 5 maps to 1 and y = -5 to 0, and the half width is 5 *
  // 0.5625 = 2.8125. Depths 3 and 7 don't affect x and y.
  cam->SetOrthographicSize(5);
  ExpectNear(cam->WorldToViewport({0, 5, 3}), {0.5f, 1, 3}, 1e-5f);
  ExpectNear(cam->WorldToViewport({5 * 1080.f / 1920.f, -5, 7}), {1, 0, 7}, 1e-5f);
}

struct Pose {
  Vector3 position;
  Vector3 euler;
  bool ortho;
  float fov;
};

TEST_F(CameraFixture, RoundTripsBetweenWorldViewportAndScreen) {
  // The poses cover no rotation, pitch with yaw, roll, a forward axis turned fully vertical, and
  // an orthographic view.
  const Pose poses[] = {{{0, 0, 0}, {0, 0, 0}, false, 60},   {{3, 10, -7}, {35, 20, 0}, false, 40},
                        {{-2, 1, 4}, {10, 200, 15}, false, 90}, {{0, 20, 0}, {90, 0, 0}, false, 60},
                        {{1, 2, 3}, {30, 45, 0}, true, 60}};
  // Two opposite corners, the centre and an off-centre point, with z as depth from 0.5 to 300.
  const Vector3 screens[] = {{0, 0, 1}, {540, 960, 12}, {1080, 1920, 0.5f}, {100, 1700, 300}};
  for (const auto& pose : poses) {
    SCOPED_TRACE(ToString(pose.position) + " " + ToString(pose.euler) + (pose.ortho ? " ortho" : " perspective"));
    cam->transform()->SetPosition(pose.position);
    cam->transform()->SetEulerAngles(pose.euler);
    cam->SetOrthographic(pose.ortho);
    cam->SetFieldOfView(pose.fov);
    for (const auto& s : screens) {
      Vector3 world = cam->ScreenToWorld(s);
      ExpectNear(cam->WorldToScreen(world), s, 2e-2f, "screen -> world -> screen " + ToString(s));
      Vector3 viewport = cam->ScreenToViewport(s);
      ExpectNear(cam->ViewportToScreen(viewport), s, 1e-3f);
      // World tolerances grow with depth because float error does: 0.0015 at depth 0.5, about 0.3
      // at depth 300.
      ExpectNear(cam->ViewportToWorld(viewport), world, 1e-3f * (1 + s.z));
      // The depth of a point is its distance along the camera's forward axis.
      EXPECT_NEAR(glm::dot(world - pose.position, cam->transform()->forward()), s.z, 1e-3f * (1 + s.z));
      // The ray through the point passes through it.
      Ray ray = cam->ScreenRay(s);
      // Unit length is also what lets the cross product below be read as a distance.
      EXPECT_NEAR(Vec3::Magnitude(ray.direction), 1.f, 1e-5f);
      Vector3 toPoint = world - ray.origin;
      // For a unit direction, the length of this cross product is the perpendicular distance from
      // the point to the ray's line.
      EXPECT_NEAR(Vec3::Magnitude(glm::cross(toPoint, ray.direction)), 0.f, 2e-3f * (1 + s.z));
    }
    const Vector3 worlds[] = {{0, 0, 0}, {4, -3, 20}, {-10, 7, 5}};
    for (const auto& w : worlds) {
      Vector3 v = cam->WorldToViewport(w);
      // This also skips points between the camera and its near plane, such as the world origin in
      // the first pose, where the depth is 0.
      if (v.z <= cam->nearClipPlane()) continue;  // behind the camera there is no screen point
      ExpectNear(cam->ViewportToWorld(v), w, 1e-3f * (1 + v.z), "world -> viewport -> world " + ToString(w));
    }
  }
}

TEST_F(CameraFixture, ProjectionMapsTheClipPlanesToTheDepthRange) {
  cam->transform()->SetPosition({2, 3, 4});
  cam->transform()->SetEulerAngles({0, 90, 0});
  // Matrices apply right to left: world to camera space first, then projection to clip space.
  Matrix4x4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
  Vector3 f = cam->transform()->forward();
  // Depth is only comparable after dividing by w; near and far then land on -1 and 1.
  auto ndcZ = [&](float d) {
    Vector4 clip = viewProj * Vector4(Vector3(2, 3, 4) + f * d, 1.f);
    return clip.z / clip.w;
  };
  EXPECT_NEAR(ndcZ(cam->nearClipPlane()), -1.f, 1e-4f);
  EXPECT_NEAR(ndcZ(cam->farClipPlane()), 1.f, 1e-3f);
  // Camera space keeps the world's handedness: forward is +z.
  ExpectNear(Vector3(cam->worldToCameraMatrix() * Vector4(Vector3(2, 3, 4) + f * 5.f, 1.f)), {0, 0, 5}, 1e-4f);
}

TEST_F(CameraFixture, ScreenSizeChangesTheAspect) {
  // The size changes after the camera was created, so the aspect has to follow the screen until
  // SetAspect gives it a fixed value.
  Screen::SetSize(1920, 1080);
  EXPECT_FLOAT_EQ(cam->aspect(), 1920.f / 1080.f);
  ExpectNear(cam->WorldToScreen({0, 0, 3}), {960, 540, 3}, 1e-3f);
  cam->SetAspect(1.f);
  EXPECT_FLOAT_EQ(cam->aspect(), 1.f);
}

// Uses its own engine since the fixture would already hold a camera. Each later step removes the
// current answer, so the order of the steps matters.
TEST(CameraMain, PrefersTheFirstEnabledTaggedCamera) {
  Engine engine;
  EXPECT_EQ(Camera::main(), nullptr);
  auto* first = SceneObject::Create("first")->Add<Camera>();
  EXPECT_EQ(Camera::main(), first) << "without a tag, the first enabled camera";
  auto* taggedObject = SceneObject::Create("tagged");
  taggedObject->SetTag("MainCamera");
  auto* tagged = taggedObject->Add<Camera>();
  auto* laterObject = SceneObject::Create("later");
  laterObject->SetTag("MainCamera");
  auto* later = laterObject->Add<Camera>();
  EXPECT_EQ(Camera::main(), tagged);
  tagged->SetEnabled(false);
  EXPECT_EQ(Camera::main(), later);
  laterObject->SetActive(false);
  // With one tagged camera disabled and the other on an inactive object, the choice falls back to
  // the untagged one.
  EXPECT_EQ(Camera::main(), first);
  Object::DestroyNow(first->sceneObject());
  EXPECT_EQ(Camera::main(), nullptr);
  // The two tagged cameras still exist here, so the list leaves out disabled and inactive ones.
  EXPECT_TRUE(Camera::allCameras().empty());
}

}  // namespace
