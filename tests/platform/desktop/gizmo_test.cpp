// Editor gizmos in the window build: drawn only when the renderer shows them (the screenshot
// tool's option, the renderer switch, F3 in the window), solid spheres filled and seen from their
// near side, wire spheres as outlines, all depth-tested against the scene and alpha-blended.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/debug/debug_draw.h"
#include "engine/engine.h"
#include "engine/platform/desktop/desktop_app.h"
#include "engine/platform/desktop/gl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "platform/desktop/display.h"

using namespace engine;
using desktop_test::Difference;

namespace {

constexpr int kW = 540, kH = 960;
constexpr float kCameraDistance = 6.f;
// Pixels per world unit in the plane z = 0, seen from the camera at z = -6 with 60 degrees.
const float kPpu = kH / (2.f * kCameraDistance * std::tan(30.f * kDeg2Rad));

// A point of the plane z = 0 on the screen (origin bottom-left).
Vector2 OnScreen(float x, float y) { return {kW * 0.5f + x * kPpu, kH * 0.5f + y * kPpu}; }

EngineConfig Rendered() {
  EngineConfig c;
  c.rendering = true;
  return c;
}

void BlackCamera() {
  SceneObject* go = SceneObject::Create("Camera");
  go->transform()->SetPosition({0, 0, -kCameraDistance});
  auto* cam = go->Add<Camera>();
  cam->SetFieldOfView(60.f);
  cam->SetClearFlags(CameraClearFlags::SolidColor);
  cam->SetBackgroundColor(Color::black());
}

// Draws what its function says in every gizmo pass.
class GizmoScript : public Behaviour, public GizmoDrawer {
 public:
  std::function<void()> draw;
  void OnDrawDebug() override {
    if (draw) draw();
  }
};

void AddGizmos(std::function<void()> draw) {
  SceneObject::Create("gizmos")->Add<GizmoScript>()->draw = std::move(draw);
}

const Color kSolid(1.f, 0.f, 1.f), kWire(0.f, 1.f, 1.f);
const Vector3 kSolidAt(-0.8f, 1.5f, 0.f), kWireAt(0.4f, -1.2f, 0.f);
constexpr float kSolidRadius = 0.6f, kWireRadius = 1.f;

void TwoSpheres() {
  BlackCamera();
  AddGizmos([] {
    Gizmos::SetColor(kSolid);
    Gizmos::DrawSphere(kSolidAt, kSolidRadius);
    Gizmos::SetColor(kWire);
    Gizmos::DrawWireSphere(kWireAt, kWireRadius);
  });
}

int PixelsNear(const desktop_test::Png& png, const Color& c) {
  int n = 0;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) n += Difference(png.At(x, y), c) < 0.1f ? 1 : 0;
  return n;
}

// Whether a pixel within two of the screen point has the colour.
bool NearPoint(const desktop_test::Png& png, const Vector2& p, const Color& c) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx)
      if (Difference(png.AtScreen(p + Vector2(static_cast<float>(dx), static_cast<float>(dy))), c) < 0.1f) return true;
  return false;
}

// The same scene shot without and with the screenshot tool's gizmo option: without, neither
// colour appears anywhere; with, the solid sphere covers its projected centre, and the wire
// sphere's xy great circle traces its outline while its inside stays empty.
TEST(DisplayGizmos, ScreenshotShowsSpheresOnlyWithTheGizmoOption) {
  REQUIRE_DISPLAY();
  desktop_test::Png shot[2];
  for (bool gizmos : {false, true}) {
    Engine engine(Rendered());
    desktop::WindowOptions options;
    options.gizmos = gizmos;
    std::string path = desktop_test::OutputPath(gizmos ? "gizmos-on.png" : "gizmos-off.png");
    ASSERT_EQ(desktop::RunScreenshot(path, 0.f, options, engine, TwoSpheres), 0);
    ASSERT_TRUE(desktop_test::LoadPng(path, shot[gizmos ? 1 : 0]));
    EXPECT_EQ(DebugDraw::Current()->gizmoPassCount(), gizmos ? 1 : 0) << "passes run with gizmos " << gizmos;
  }
  const desktop_test::Png& off = shot[0];
  const desktop_test::Png& on = shot[1];
  EXPECT_EQ(PixelsNear(off, kSolid), 0);
  EXPECT_EQ(PixelsNear(off, kWire), 0);

  EXPECT_LT(Difference(on.AtScreen(OnScreen(kSolidAt.x, kSolidAt.y)), kSolid), 0.05f) << "solid sphere centre";
  // Off the axes, where the edge-on yz and zx circles do not pass.
  for (float deg : {30.f, 60.f, 120.f, 150.f, 210.f, 240.f, 300.f, 330.f}) {
    float a = deg * kDeg2Rad;
    Vector2 outline = OnScreen(kWireAt.x + kWireRadius * std::cos(a), kWireAt.y + kWireRadius * std::sin(a));
    EXPECT_TRUE(NearPoint(on, outline, kWire)) << "wire outline at " << deg << " degrees";
  }
  for (float deg : {45.f, 135.f, 225.f, 315.f}) {
    float a = deg * kDeg2Rad;
    Vector2 inside = OnScreen(kWireAt.x + 0.5f * kWireRadius * std::cos(a), kWireAt.y + 0.5f * kWireRadius * std::sin(a));
    EXPECT_LT(Difference(on.AtScreen(inside), Color::black()), 0.05f) << "inside the wire sphere at " << deg << " degrees";
  }
  EXPECT_LT(Difference(on.AtScreen(OnScreen(kWireAt.x, kWireAt.y)), Color::black()), 0.05f) << "wire sphere centre";
}

// Against scene geometry (unlit green cubes): a sphere around a cube shows its near side over it,
// one behind a cube is hidden, a half-transparent one blends its near side once over the
// background, and a gizmo line is drawn too.
TEST(DisplayGizmos, SolidSpheresAreDepthTestedAndBlendOnlyTheirNearSide) {
  REQUIRE_DISPLAY();
  const Color green(0.f, 1.f, 0.f), red(1.f, 0.f, 0.f), halfYellow(1.f, 1.f, 0.f, 0.5f);
  Engine engine(Rendered());
  desktop::OffscreenSession session(engine, {});
  session.renderer().SetDrawGizmos(true);
  BlackCamera();
  Material cubeMaterial("green", "Unlit/Color");
  cubeMaterial.SetColor("_Color", green);
  for (float x : {-1.1f, 1.1f}) {
    SceneObject* go = SceneObject::Create("cube");
    go->transform()->SetPosition({x, 0, 0});
    go->Add<MeshFilter>()->SetSharedMesh(Mesh::Primitive("cube"));
    go->Add<MeshRenderer>()->SetSharedMaterial(&cubeMaterial);
  }
  AddGizmos([&] {
    Gizmos::SetColor(kSolid);
    Gizmos::DrawSphere({-1.1f, 0, 0}, 1.f);  // around the left cube
    Gizmos::DrawSphere({1.1f, 0, 2.f}, 0.4f);  // behind the right cube
    Gizmos::SetColor(halfYellow);
    Gizmos::DrawSphere({0, 2.2f, 0}, 0.6f);
    Gizmos::SetColor(red);
    Gizmos::DrawLine({-3, -2.5f, 0}, {3, -2.5f, 0});
  });
  engine.Step(1.f / 60.f);
  std::vector<std::uint8_t> pixels = session.ReadPixels();
  auto at = [&](const Vector2& p) {
    int x = static_cast<int>(p.x), y = kH - 1 - static_cast<int>(p.y);
    const std::uint8_t* px = &pixels[(static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4];
    return Color(px[0] / 255.f, px[1] / 255.f, px[2] / 255.f);
  };
  auto expect = [&](const Vector2& p, const Color& c, const char* what) {
    EXPECT_LT(Difference(at(p), c), 0.05f) << what << ": got " << ToString(at(p)) << ", expected " << ToString(c);
  };
  expect(OnScreen(-1.1f, 0), kSolid, "sphere around a cube");
  expect(OnScreen(1.1f, 0), green, "cube in front of a sphere");
  expect(OnScreen(0, 2.2f), Color(0.5f, 0.5f, 0.f), "half-transparent sphere over black");
  int redRows = 0;
  for (int dy = -1; dy <= 1; ++dy) redRows += Difference(at(OnScreen(0, -2.5f) + Vector2(0, dy)), red) < 0.05f ? 1 : 0;
  EXPECT_GE(redRows, 1) << "gizmo line";
  EXPECT_EQ(session.renderer().stats().gizmos, 4);
}

void PushF3(Uint32 type, bool repeat) {
  SDL_Event e{};
  e.type = type;
  e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = SDLK_F3;
  e.key.keysym.scancode = SDL_SCANCODE_F3;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Plays one step per frame after noting whether gizmos are shown, then ends the loop.
class KeyScript : public Behaviour {
 public:
  std::vector<std::function<void()>> steps;
  std::vector<bool> shown;
  std::size_t frame = 0;
  void OnFrame() override {
    shown.push_back(desktop::GlRenderer::Current()->drawGizmos());
    if (frame < steps.size()) steps[frame]();
    else desktop::RequestQuit();
    ++frame;
  }
};

// F3 pressed in the window switches the gizmos on, its auto-repeat changes nothing, a second
// press switches them off; while on, the gizmo pass runs.
TEST(DisplayGizmos, F3TogglesGizmosInTheWindow) {
  REQUIRE_DISPLAY();
  Engine engine(Rendered());
  KeyScript* script = nullptr;
  int passesWhileOn = 0;
  auto build = [&] {
    BlackCamera();
    script = SceneObject::Create("keys")->Add<KeyScript>();
    script->steps = {
        [] { PushF3(SDL_KEYDOWN, false); },
        [] { PushF3(SDL_KEYDOWN, true); },
        [&] {
          passesWhileOn = DebugDraw::Current()->gizmoPassCount();
          PushF3(SDL_KEYUP, false);
        },
        [] { PushF3(SDL_KEYDOWN, false); },
        [] { PushF3(SDL_KEYUP, false); },
    };
  };
  ASSERT_EQ(desktop::RunWindowed({}, engine, build), 0);
  ASSERT_NE(script, nullptr);
  const std::vector<bool> expected = {false, true, true, true, false, false};
  EXPECT_EQ(script->shown, expected);
  EXPECT_GE(passesWhileOn, 1);
}

}  // namespace
