// The screenshot tool on the demo scene: the PNG has the window's size and shows the ground, the
// primitives, the world-space label's text and the screen-space panel where the scene puts them.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/canvas/text.h"
#include "engine/engine.h"
#include "engine/demo/demo_scene.h"
#include "engine/platform/desktop/desktop_app.h"
#include "engine/render/camera.h"
#include "platform/desktop/display.h"

using namespace engine;
using desktop_test::Difference;
using desktop_test::Png;

namespace {

// Checks the screenshot tool by taking two pictures through the same call, one with only a camera
// and one with the full demo, and comparing them pixel by pixel. The camera-only picture is the
// baseline, so a spot counts as drawn when its colour departs from it. Expected spots are not
// hard-coded in pixels: they come from projecting the live scene's transforms and rectangles,
// which is why the demo's engine must outlive its screenshot. A separate test covers a path that
// cannot be written.
EngineConfig Rendered() {
  EngineConfig c;
  c.rendering = true;
  return c;
}

// The demo's camera alone: what the screenshot shows where nothing is drawn.
void CameraOnly() {
  // The pose, field of view and background must match the demo's camera, or background pixels
  // would differ between the two pictures and pass for drawn objects.
  SceneObject* root = SceneObject::Create("Demo");
  SceneObject* cam = SceneObject::Create("Main Camera", root->transform());
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0.f, 6.5f, -9.5f});
  cam->transform()->LookAt(Vector3(0.f, 0.6f, 0.5f));
  auto* c = cam->Add<Camera>();
  c->SetFieldOfView(55.f);
  c->SetBackgroundColor({0.36f, 0.58f, 0.86f, 1.f});
  c->SetClearFlags(CameraClearFlags::Skybox);
}

// Looks the path up below the root named Demo in the current engine's active scene, so it sees the
// demo only while that engine lives. Gives null when that root is absent.
Transform* Find(const char* path) {
  SceneObject* root = Engine::Current().activeScene().FindRoot("Demo");
  return root ? root->transform()->Find(path) : nullptr;
}

// With a camera the corners are projected to the screen; with null they are taken as screen pixels
// already, as for the panel. The result is the upright box around all four corners, so a tilted
// rectangle gets a box larger than itself.
Rect ScreenRectOf(RectTransform* rt, const Camera* worldCamera) {
  Vector3 corners[4];
  rt->GetWorldCorners(corners);
  Vector2 lo(1e9f), hi(-1e9f);
  for (const Vector3& c : corners) {
    Vector2 p = worldCamera ? Vector2(worldCamera->WorldToScreen(c)) : Vector2(c);
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Samples pixel centres and needs all three channels above 0.85, so white glyphs count while gold
// or sky blue do not. Edges are truncated: x 10.7 with width 5 scans columns 10 to 14.
int BrightPixels(const Png& png, const Rect& r) {
  int n = 0;
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
      Color c = png.AtScreen({x + 0.5f, y + 0.5f});
      if (c.r > 0.85f && c.g > 0.85f && c.b > 0.85f) ++n;
    }
  return n;
}

TEST(DisplayScreenshot, DemoSceneShowsGroundPrimitivesLabelAndPanel) {
  REQUIRE_DISPLAY();
  desktop::WindowOptions options;
  const std::string clearPath = desktop_test::OutputPath("demo-clear.png");
  const std::string demoPath = desktop_test::OutputPath("demo.png");
  {
    // The block destroys this engine before the demo's is created; the paths sit outside it
    // because the pictures are loaded later.
    Engine engine(Rendered());
    ASSERT_EQ(desktop::RunScreenshot(clearPath, 0.5f, options, engine, CameraOnly), 0);
  }
  Engine engine(Rendered());
  ASSERT_EQ(desktop::RunScreenshot(demoPath, 0.5f, options, engine, demo::BuildDemoScene), 0);

  Png clear, demo;
  ASSERT_TRUE(desktop_test::LoadPng(clearPath, clear));
  ASSERT_TRUE(desktop_test::LoadPng(demoPath, demo));
  EXPECT_EQ(demo.width, 540);
  EXPECT_EQ(demo.height, 960);
  ASSERT_EQ(clear.width, demo.width);

  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  auto differsFromClear = [&](const Vector2& p) { return Difference(demo.AtScreen(p), clear.AtScreen(p)) > 0.08f; };

  // Ground between the primitives, and each primitive at its centre.
  for (Vector3 ground : {Vector3(0.f, 0.f, -0.4f), Vector3(-3.5f, 0.f, 3.f), Vector3(3.5f, 0.f, 3.f)}) {
    Vector2 p(cam->WorldToScreen(ground));
    EXPECT_TRUE(differsFromClear(p)) << "ground at " << ToString(ground) << " -> " << ToString(p);
  }
  for (const char* name : {"Spinning Cube", "Sphere", "Cylinder", "Capsule"}) {
    Transform* t = Find(name);
    ASSERT_NE(t, nullptr) << name;
    Vector2 p(cam->WorldToScreen(t->position()));
    EXPECT_TRUE(differsFromClear(p)) << name << " at " << ToString(p);
  }

  // The label: white glyphs inside its rectangle, none there in the empty picture.
  auto* label = dynamic_cast<RectTransform*>(Find("Label"));
  ASSERT_NE(label, nullptr);
  Rect labelRect = ScreenRectOf(label, cam);
  // A minimum width keeps the glyph count from being taken over a rectangle too small to hold
  // readable text.
  EXPECT_GT(labelRect.width, 40.f);
  EXPECT_GT(BrightPixels(demo, labelRect), 60) << ToString(labelRect);
  EXPECT_EQ(BrightPixels(clear, labelRect), 0);

  // The panel: its own colour inside, the title's white glyphs, and the icon's gold star.
  auto* panel = dynamic_cast<RectTransform*>(Find("Interface/Panel"));
  ASSERT_NE(panel, nullptr);
  Rect panelRect = ScreenRectOf(panel, nullptr);
  EXPECT_TRUE(differsFromClear(panelRect.center()));
  EXPECT_GT(BrightPixels(demo, ScreenRectOf(dynamic_cast<RectTransform*>(Find("Interface/Panel/Title")), nullptr)), 100);
  Rect icon = ScreenRectOf(dynamic_cast<RectTransform*>(Find("Interface/Panel/Icon")), nullptr);
  // The low blue limit separates gold from white glyphs and from the blue background, which would
  // both exceed 0.5.
  Color star = demo.AtScreen(icon.center());
  EXPECT_GT(star.r, 0.85f);
  EXPECT_GT(star.g, 0.7f);
  EXPECT_LT(star.b, 0.5f);
}

TEST(DisplayScreenshot, UnwritablePathFailsWithAnError) {
  REQUIRE_DISPLAY();
  Engine engine(Rendered());
  // Clearing first means a message logged earlier, such as during engine start-up, cannot satisfy
  // the check below.
  Log::Clear();
  EXPECT_EQ(desktop::RunScreenshot("/nonexistent-folder/shot.png", 0.f, {}, engine, CameraOnly), 1);
  EXPECT_TRUE(Log::Contains("/nonexistent-folder/shot.png") || Log::Contains("cannot write"));
}

}  // namespace
