// Canvas scale factors and how screen-space canvas roots map canvas units to screen pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/canvas/canvas.h"
#include "engine/engine.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

// Checks each axis separately, so a failure shows which one is off; the optional text names the
// point being compared.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol, const std::string& what = {}) {
  EXPECT_NEAR(actual.x, expected.x, tol) << what;
  EXPECT_NEAR(actual.y, expected.y, tol) << what;
  EXPECT_NEAR(actual.z, expected.z, tol) << what;
}

struct ScaleCase {
  int width, height;
  ScreenMatchMode mode;
  float match;
  float expected;
};

TEST(CanvasScaling, ScaleFactorForScreenSizes) {
  // Reference 1080 x 1920. Width ratio w / 1080, height ratio h / 1920; matching blends their
  // logarithms: 2^lerp(log2 wr, log2 hr, match).
  const ScaleCase cases[] = {
      {540, 960, ScreenMatchMode::MatchWidthOrHeight, 0.f, 0.5f},
      {540, 960, ScreenMatchMode::MatchWidthOrHeight, 1.f, 0.5f},
      {1080, 1920, ScreenMatchMode::MatchWidthOrHeight, 0.3f, 1.f},
      {2160, 3840, ScreenMatchMode::MatchWidthOrHeight, 0.f, 2.f},
      {1080, 1080, ScreenMatchMode::MatchWidthOrHeight, 0.f, 1.f},
      {1080, 1080, ScreenMatchMode::MatchWidthOrHeight, 1.f, 0.5625f},
      {1080, 1080, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 0.75f},
      {1080, 1080, ScreenMatchMode::Expand, 0.f, 0.5625f},
      {1080, 1080, ScreenMatchMode::Shrink, 0.f, 1.f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match));
    // Every case gets its own engine with its own screen size, destroyed at the end of the pass.
    Engine engine({.screenWidth = c.width, .screenHeight = c.height});
    auto* go = SceneObject::Create("Canvas", nullptr, true);
    auto* canvas = go->Add<Canvas>();
    auto* scaler = go->Add<CanvasScaling>();
    // The expected factors hold only for this default reference size, so it is checked first.
    EXPECT_EQ(scaler->referenceResolution(), Vector2(1080, 1920));
    scaler->SetScreenMatchMode(c.mode);
    scaler->SetMatchWidthOrHeight(c.match);
    // No frame has run since the scaler was set up, so the factor must be current as soon as it is
    // asked for.
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-5f);
    // The root is the screen in canvas units, and its corners are the screen's corners.
    Vector2 size = go->rectTransform()->rect().size();
    // A larger factor means fewer units across: 1080 pixels at 0.5625 are 1920 units, at 2 they
    // would be 540.
    EXPECT_NEAR(size.x, c.width / c.expected, 1e-2f);
    EXPECT_NEAR(size.y, c.height / c.expected, 1e-2f);
    Vector3 corners[4];
    go->rectTransform()->GetWorldCorners(corners);
    ExpectNear(corners[0], {0, 0, 0}, 1e-2f, "bottom-left");
    ExpectNear(corners[2], {static_cast<float>(c.width), static_cast<float>(c.height), 0}, 1e-2f, "top-right");
  }
}

TEST(CanvasScaling, ConstantPixelSizeAndNoScaler) {
  Engine engine({.screenWidth = 540, .screenHeight = 960});
  auto* go = SceneObject::Create("Canvas", nullptr, true);
  auto* canvas = go->Add<Canvas>();
  // Without a scaler one canvas unit is one pixel.
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
  EXPECT_EQ(go->rectTransform()->rect().size(), Vector2(540, 960));
  auto* scaler = go->Add<CanvasScaling>();
  scaler->SetUiScaleMode(ScaleMode::ConstantPixelSize);
  scaler->SetConstantScaleFactor(2.f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.f);
  // Two pixels per unit halve the root: 540 / 2 by 960 / 2.
  EXPECT_EQ(go->rectTransform()->rect().size(), Vector2(270, 480));
  // Disabling the scaler must undo its effect at once, without a frame in between.
  scaler->SetEnabled(false);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.f);
  EXPECT_EQ(go->rectTransform()->rect().size(), Vector2(540, 960));
}

TEST(CanvasScaling, ScreenResizeIsAppliedByTheNextFrame) {
  // Starts at the reference size, where the factor is 1, so the 0.5 checked later can only come
  // from the resize.
  Engine engine({.screenWidth = 1080, .screenHeight = 1920});
  auto* go = SceneObject::Create("Canvas", nullptr, true);
  auto* canvas = go->Add<Canvas>();
  go->Add<CanvasScaling>();
  // A child anchored to the top-right corner follows the screen.
  auto* badge = SceneObject::Create("badge", go->transform(), true)->rectTransform();
  // Both anchors on the parent's top-right corner and a size of zero put the badge exactly on that
  // corner.
  badge->SetAnchors({1, 1}, {1, 1});
  badge->SetSizeDelta({0, 0});
  Screen::SetSize(540, 960);
  // The new size is checked only after a full frame, which is when the canvas has to have taken it
  // over.
  engine.Step(0.016f);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  // The position is in screen pixels, so the corner is the new screen size and not the 1080 x 1920
  // units of the root.
  ExpectNear(badge->position(), {540, 960, 0}, 1e-2f);
  // Nested canvases report their root's factor.
  auto* nested = SceneObject::Create("nested", go->transform(), true)->Add<Canvas>();
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_FLOAT_EQ(nested->scaleFactor(), 0.5f);
}

TEST(CanvasScaling, ScreenSpaceCameraCanvasFillsTheCameraView) {
  Engine engine({.screenWidth = 540, .screenHeight = 960});
  auto* cam = SceneObject::Create("Camera")->Add<Camera>();
  // The camera is moved and turned so that a canvas laid out along the world axes would fail; the
  // root has to follow the camera's position and rotation.
  cam->transform()->SetPosition({1, 2, -3});
  cam->transform()->SetEulerAngles({10, 30, 0});
  auto* go = SceneObject::Create("Canvas", nullptr, true);
  auto* canvas = go->Add<Canvas>();
  go->Add<CanvasScaling>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetPlaneDistance(10.f);
  canvas->SetWorldCamera(cam);
  Vector3 corners[4];
  go->rectTransform()->GetWorldCorners(corners);
  // Projecting the corners back through the camera must give the corners of the screen. The z
  // value is the distance in front of the camera, which is the plane distance of 10.
  ExpectNear(cam->WorldToScreen(corners[0]), {0, 0, 10}, 1e-2f, "bottom-left");
  ExpectNear(cam->WorldToScreen(corners[2]), {540, 960, 10}, 1e-2f, "top-right");
  EXPECT_EQ(canvas->eventCamera(), cam);
}

}  // namespace
