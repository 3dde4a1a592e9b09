// Screen points to rectangle-local points, for overlay and camera-viewed canvases.
#include <gtest/gtest.h>

#include "engine/canvas/canvas.h"
#include "engine/canvas/screen_points.h"
#include "engine/engine.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

struct LocalCase {
  int screenW, screenH;
  Vector2 screenPoint;
  Vector2 expectedLocal;
  bool inside;
};

TEST(ScreenPointToLocalPoint, OverlayCanvasWorkedValues) {
  // A 200 x 100 button, centred pivot, anchored at the canvas centre and offset by (100, 50)
  // canvas units. At scale 1 its centre is at pixel (640, 1010); at scale 0.5 (540 x 960 screen)
  // at (320, 505), and one pixel is two canvas units.
  const LocalCase cases[] = {
      {1080, 1920, {650, 1000}, {10, -10}, true},
      {1080, 1920, {640, 1010}, {0, 0}, true},
      {1080, 1920, {741, 1010}, {101, 0}, false},
      {1080, 1920, {539, 959}, {-101, -51}, false},
      {540, 960, {325, 500}, {10, -10}, true},
      {540, 960, {370, 530}, {100, 50}, false},
      {540, 960, {369, 529}, {98, 48}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screenW) + " " + ToString(c.screenPoint));
    Engine engine({.screenWidth = c.screenW, .screenHeight = c.screenH});
    auto* root = SceneObject::Create("Canvas", nullptr, true);
    root->Add<Canvas>();
    root->Add<CanvasScaling>();
    auto* button = SceneObject::Create("Button", root->transform(), true)->rectTransform();
    button->SetAnchoredPosition({100, 50});
    button->SetSizeDelta({200, 100});
    Vector2 local;
    ASSERT_TRUE(ScreenToLocal(button, c.screenPoint, nullptr, local));
    EXPECT_NEAR(local.x, c.expectedLocal.x, 1e-3f);
    EXPECT_NEAR(local.y, c.expectedLocal.y, 1e-3f);
    EXPECT_EQ(ContainsScreenPoint(button, c.screenPoint), c.inside);
  }
}

TEST(ScreenPointToLocalPoint, WorldRectangleSeenByACamera) {
  Engine engine({.screenWidth = 1080, .screenHeight = 1920});
  auto* cam = SceneObject::Create("Camera")->Add<Camera>();
  // A 4 x 2 label 10 units ahead, its front facing the camera, turned 30 degrees about z.
  auto* label = SceneObject::Create("Label", nullptr, true)->rectTransform();
  label->SetSizeDelta({4, 2});
  label->SetPosition({0, 0, 10});
  label->SetEulerAngles({0, 0, 30});

  Vector2 local;
  ASSERT_TRUE(ScreenToLocal(label, {540, 960}, cam, local));
  EXPECT_NEAR(local.x, 0.f, 1e-4f);
  EXPECT_NEAR(local.y, 0.f, 1e-4f);

  // The screen point of a local point maps back to it.
  Vector3 world = label->TransformPoint({1.5f, -0.5f, 0});
  Vector2 screen = ScreenPointOf(cam, world);
  ASSERT_TRUE(ScreenToLocal(label, screen, cam, local));
  EXPECT_NEAR(local.x, 1.5f, 1e-3f);
  EXPECT_NEAR(local.y, -0.5f, 1e-3f);
  EXPECT_TRUE(ContainsScreenPoint(label, screen, cam));

  // Behind the camera nothing is hit; edge-on there is no intersection either.
  label->SetPosition({0, 0, -10});
  EXPECT_FALSE(ScreenToLocal(label, {540, 960}, cam, local));
  label->SetPosition({0, 0, 10});
  label->SetEulerAngles({0, 90, 0});
  EXPECT_FALSE(ScreenToLocal(label, {540, 960}, cam, local));
}

}  // namespace
