// What the GPU renderer draws, read back from an offscreen frame: the stylised shader's light and
// shadow colours, per-renderer material instances, texture offset and scale, perspective from
// the field of view, particles, debug lines, and canvas graphics (reference-resolution scaling,
// tint and alpha, fill amount, sprites, draw order by hierarchy) and the overlay GUI labels over
// them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/canvas/canvas.h"
#include "engine/canvas/font.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/debug/debug_draw.h"
#include "engine/engine.h"
#include "engine/gui/overlay_gui.h"
#include "engine/platform/desktop/desktop_app.h"
#include "engine/platform/desktop/gl_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "platform/desktop/display.h"

using namespace engine;
using desktop_test::Difference;

namespace {

constexpr int kW = 540, kH = 960;
using Keeper = std::vector<std::unique_ptr<Asset>>;

// One rendered frame of a scene, as pixels.
class Frame {
 public:
  Color At(float x, float y) const {  // screen point, origin bottom-left
    int px = static_cast<int>(x), py = kH - 1 - static_cast<int>(y);
    const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(py) * kW + static_cast<std::size_t>(px)) * 4];
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1.f};
  }
  std::vector<std::uint8_t> pixels_;
};

// Builds a scene in a fresh engine, steps `frames` frames and reads the last one back. Assets
// made by `build` live in `keep` for the duration.
Frame Render(const std::function<void(std::vector<std::unique_ptr<Asset>>& keep)>& build, int frames = 1) {
  EngineConfig cfg;
  cfg.rendering = true;
  Engine engine(cfg);
  desktop::OffscreenSession session(engine, {});
  std::vector<std::unique_ptr<Asset>> keep;
  build(keep);
  for (int i = 0; i < frames; ++i) engine.Step(1.f / 60.f);
  Frame f;
  f.pixels_ = session.ReadPixels();
  return f;
}

Camera* BlackCamera(const Vector3& position, float fov = 60.f) {
  SceneObject* go = SceneObject::Create("Camera");
  go->transform()->SetPosition(position);
  auto* cam = go->Add<Camera>();
  cam->SetFieldOfView(fov);
  cam->SetClearFlags(CameraClearFlags::SolidColor);
  cam->SetBackgroundColor(Color::black());
  return cam;
}

Light* Sun(const Vector3& shineDirection) {
  SceneObject* go = SceneObject::Create("Sun");
  go->transform()->SetRotation(Quat::LookRotation(shineDirection));
  auto* l = go->Add<Light>();
  l->SetType(LightType::Directional);
  return l;
}

MeshRenderer* Shape(const char* mesh, Material* m, const Vector3& position, const Quaternion& rotation = Quat::identity) {
  SceneObject* go = SceneObject::Create(mesh);
  go->transform()->SetPosition(position);
  go->transform()->SetRotation(rotation);
  go->Add<MeshFilter>()->SetSharedMesh(Mesh::Primitive(mesh));
  auto* r = go->Add<MeshRenderer>();
  r->SetSharedMaterial(m);
  return r;
}

template <class T>
T* Keep(std::vector<std::unique_ptr<Asset>>& keep, std::unique_ptr<T> a) {
  T* raw = a.get();
  keep.push_back(std::move(a));
  return raw;
}

void ExpectColor(const Color& actual, const Color& expected, float tolerance, const char* what) {
  EXPECT_LT(Difference(actual, expected), tolerance)
      << what << ": got " << ToString(actual) << ", expected " << ToString(expected);
}

// A cube turned 45 degrees shows the camera two faces; light from the left lights the left face
// with _Color and leaves the right one in _ShadowColor. A second cube shares the material, but
// its renderer's own instance is green: only that cube turns green.
TEST(DisplayRender, LitAndShadowSidesTakeColorAndShadowColorPerRendererInstance) {
  REQUIRE_DISPLAY();
  const Color red(0.9f, 0.1f, 0.1f), blue(0.1f, 0.2f, 0.8f), green(0.1f, 0.8f, 0.2f);
  Frame f = Render([&](Keeper& keep) {
    BlackCamera({0, 0, -6});
    Sun({1, 0, 0});
    auto* shared = Keep(keep, std::make_unique<Material>("shared"));
    shared->SetColor("_Color", red);
    shared->SetColor("_ShadowColor", blue);
    Shape("cube", shared, {-1.2f, 0, 0}, Quat::Euler(0, 45, 0));
    MeshRenderer* other = Shape("cube", shared, {1.2f, 0, 0}, Quat::Euler(0, 45, 0));
    other->material()->SetColor("_Color", green);
  });
  // The cubes' faces, a little left and right of each centre, at mid height.
  const float cy = kH * 0.5f;
  const float ppu = kH / (2.f * 6.f * std::tan(30.f * kDeg2Rad));  // pixels per unit near z = 0
  auto x = [&](float worldX) { return kW * 0.5f + worldX * ppu; };
  ExpectColor(f.At(x(-1.45f), cy), red, 0.04f, "left cube, lit face");
  ExpectColor(f.At(x(-0.95f), cy), blue, 0.04f, "left cube, shadow face");
  ExpectColor(f.At(x(0.95f), cy), green, 0.04f, "right cube, lit face (its instance)");
  ExpectColor(f.At(x(1.45f), cy), blue, 0.04f, "right cube, shadow face");
}

// Renderers that share a mesh and a material are drawn in one call, each in its own place with its
// own instance's colours; a mirrored one turns its winding around, so it is a call of its own and
// still shows its outside.
TEST(DisplayRender, RenderersSharingAMeshAreDrawnInOneCallEachWithItsOwnColours) {
  REQUIRE_DISPLAY();
  const Color red(0.9f, 0.1f, 0.1f), blue(0.1f, 0.2f, 0.8f), green(0.1f, 0.8f, 0.2f), yellow(0.9f, 0.8f, 0.1f),
      purple(0.5f, 0.1f, 0.6f);
  EngineConfig cfg;
  cfg.rendering = true;
  Engine engine(cfg);
  desktop::OffscreenSession session(engine, {});
  BlackCamera({0, 0, -8});
  Sun({1, 0, 0});
  Material shared("shared");
  shared.SetColor("_Color", red);
  shared.SetColor("_ShadowColor", blue);
  const Quaternion turned = Quat::Euler(0, 45, 0);
  Shape("cube", &shared, {-1.6f, 0, 0}, turned);
  Shape("cube", &shared, {0, 0, 0}, turned)->material()->SetColor("_Color", green);
  Material* third = Shape("cube", &shared, {1.6f, 0, 0}, turned)->material();
  third->SetColor("_Color", yellow);
  third->SetColor("_ShadowColor", purple);
  Shape("cube", &shared, {0, -2, 0}, turned)->transform()->SetLocalScale({-1, 1, 1});
  engine.Step(1.f / 60.f);
  const desktop::RenderStats& stats = session.renderer().stats();
  EXPECT_EQ(stats.renderers, 4);
  EXPECT_EQ(stats.drawCalls, 2) << "three cubes in one call, the mirrored one in another";
  EXPECT_EQ(stats.triangles, 4 * 12);

  Frame f;
  f.pixels_ = session.ReadPixels();
  const float ppu = kH / (2.f * 8.f * std::tan(30.f * kDeg2Rad));  // pixels per unit near z = 0
  auto x = [&](float worldX) { return kW * 0.5f + worldX * ppu; };
  auto y = [&](float worldY) { return kH * 0.5f + worldY * ppu; };
  struct Face {
    float x, y;
    Color expected;
    const char* what;
  };
  const Face faces[] = {
      {-1.9f, 0, red, "left cube, lit face (the shared material)"},
      {-1.3f, 0, blue, "left cube, shadow face"},
      {-0.3f, 0, green, "middle cube, lit face (its instance)"},
      {0.3f, 0, blue, "middle cube, shadow face"},
      {1.3f, 0, yellow, "right cube, lit face (its instance)"},
      {1.9f, 0, purple, "right cube, shadow face (its instance)"},
      {-0.3f, -2, red, "mirrored cube, lit face"},
      {0.3f, -2, blue, "mirrored cube, shadow face"},
  };
  for (const Face& face : faces) ExpectColor(f.At(x(face.x), y(face.y)), face.expected, 0.04f, face.what);
}

// Quads with a two-pixel texture (black | white, point sampled, repeating): offset moves the
// picture, scale repeats it.
TEST(DisplayRender, MainTextureOffsetAndScaleMoveAndRepeatThePicture) {
  REQUIRE_DISPLAY();
  Frame f = Render([&](Keeper& keep) {
    BlackCamera({0, 0, -3});
    auto* tex = Keep(keep, Texture::FromRGBA(2, 1, {0, 0, 0, 255, 255, 255, 255, 255}, "halves"));
    tex->SetFilterMode(FilterMode::Point);
    auto material = [&](const Vector2& offset, const Vector2& scale) {
      auto* m = Keep(keep, std::make_unique<Material>("quad", "Unlit/Texture"));
      m->SetMainTexture(tex);
      m->SetMainTextureOffset(offset);
      m->SetMainTextureScale(scale);
      return m;
    };
    Shape("quad", material({0, 0}, {1, 1}), {0, 1.1f, 0});
    Shape("quad", material({0.5f, 0}, {1, 1}), {0, 0, 0});
    Shape("quad", material({0, 0}, {2, 1}), {0, -1.1f, 0});
  });
  const float ppu = kH / (2.f * 3.f * std::tan(30.f * kDeg2Rad));
  auto at = [&](float u, float y) { return f.At(kW * 0.5f + (u - 0.5f) * ppu, kH * 0.5f + y * ppu); };
  struct Case {
    float u, y;
    bool white;
    const char* what;
  };
  const Case cases[] = {
      {0.25f, 1.1f, false, "plain, left half"},   {0.75f, 1.1f, true, "plain, right half"},
      {0.25f, 0.f, true, "offset 0.5, left half"}, {0.75f, 0.f, false, "offset 0.5, right half"},
      {0.125f, -1.1f, false, "scale 2, first"},    {0.375f, -1.1f, true, "scale 2, second"},
      {0.625f, -1.1f, false, "scale 2, third"},    {0.875f, -1.1f, true, "scale 2, fourth"},
  };
  for (const Case& c : cases) ExpectColor(at(c.u, c.y), c.white ? Color::white() : Color::black(), 0.05f, c.what);
}

// A unit cube in unlit white, seen from `distance` with field of view `fov`: its front face
// spans exactly the pixels the perspective of that field of view gives.
TEST(DisplayRender, PerspectiveFollowsTheFieldOfView) {
  REQUIRE_DISPLAY();
  for (float fov : {40.f, 75.f}) {
    const float distance = 5.f;
    Frame f = Render([&](Keeper& keep) {
      BlackCamera({0, 0, -distance}, fov);
      auto* m = Keep(keep, std::make_unique<Material>("white", "Unlit/Color"));
      Shape("cube", m, {0, 0, 0});
    });
    float halfWidth = 0.5f * kH / (2.f * (distance - 0.5f) * std::tan(fov * 0.5f * kDeg2Rad));
    float cx = kW * 0.5f, cy = kH * 0.5f;
    EXPECT_GT(f.At(cx + halfWidth - 2.f, cy).r, 0.9f) << "inside the right edge, fov " << fov;
    EXPECT_LT(f.At(cx + halfWidth + 2.f, cy).r, 0.1f) << "outside the right edge, fov " << fov;
    EXPECT_GT(f.At(cx, cy - halfWidth + 2.f).r, 0.9f) << "inside the bottom edge, fov " << fov;
    EXPECT_LT(f.At(cx, cy - halfWidth - 2.f).r, 0.1f) << "outside the bottom edge, fov " << fov;
  }
}

// Draws a red line across the screen every frame, over whatever is there.
class LineDrawer : public Behaviour {
 public:
  void OnFrame() override { Debug::DrawLine({-10, 0, 0}, {10, 0, 0}, Color::red(), 0.f, false); }
};

TEST(DisplayRender, ParticlesAsBillboardsAndDebugLines) {
  REQUIRE_DISPLAY();
  Frame f = Render(
      [&](Keeper&) {
        BlackCamera({0, 0, -5});
        SceneObject* go = SceneObject::Create("burst");
        go->transform()->SetPosition({0, 1, 0});
        auto* ps = go->Add<ParticleSystem>();
        ps->main.playOnAwake = false;
        ps->main.startSpeed = 0.f;
        ps->main.startSize = 1.f;
        ps->main.startLifetime = 10.f;
        ps->main.startColor = Color(0.2f, 0.9f, 0.3f, 1.f);
        ps->shape.shapeType = ParticleSystemShapeType::Sphere;
        ps->shape.radius = 0.f;
        ps->Emit(5);
        SceneObject::Create("lines")->Add<LineDrawer>();
      },
      3);
  const float ppu = kH / (2.f * 5.f * std::tan(30.f * kDeg2Rad));
  // The particles sit 1 unit above the centre; their dots are opaque in the middle.
  Color dot = f.At(kW * 0.5f, kH * 0.5f + ppu);
  EXPECT_GT(dot.g, 0.8f) << ToString(dot);
  EXPECT_LT(dot.r, 0.35f) << ToString(dot);
  EXPECT_LT(f.At(kW * 0.5f + 0.8f * ppu, kH * 0.5f + ppu).g, 0.05f) << "outside the dot";
  // The line runs through the screen's centre row.
  int red = 0;
  for (int dy = -1; dy <= 1; ++dy) red += f.At(100.f, kH * 0.5f + static_cast<float>(dy)).r > 0.9f ? 1 : 0;
  EXPECT_GE(red, 1);
  EXPECT_LT(f.At(100.f, kH * 0.5f + 10.f).r, 0.05f);
}

SceneObject* UiImage(Transform* parent, const char* name, const Vector2& anchoredPosition, const Vector2& size,
                    const Color& color) {
  SceneObject* go = SceneObject::Create(name, parent, true);
  RectTransform* rt = go->rectTransform();
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetAnchoredPosition(anchoredPosition);
  rt->SetSizeDelta(size);
  go->Add<Image>()->SetColor(color);
  return go;
}

// An overlay canvas laid out for 1080 x 1920 on a 540 x 960 screen: everything at half size.
TEST(DisplayRender, ScreenSpaceCanvasScalesImagesFillsAndDrawsInHierarchyOrder) {
  REQUIRE_DISPLAY();
  Frame f = Render([&](Keeper& keep) {
    BlackCamera({0, 0, -5});
    SceneObject* ui = SceneObject::Create("ui", nullptr, true);
    ui->Add<Canvas>();
    auto* scaler = ui->Add<CanvasScaling>();
    scaler->SetReferenceResolution({1080, 1920});
    Transform* root = ui->transform();
    // 400 x 400 reference units at the centre: 200 x 200 pixels.
    UiImage(root, "square", {0, 0}, {400, 400}, {1, 1, 1, 1});
    // Half white over black: mid grey.
    UiImage(root, "half alpha", {0, 600}, {200, 200}, {1, 1, 1, 0.5f});
    // Filled from the left to 25 %.
    auto* fill = UiImage(root, "fill", {0, -600}, {800, 100}, {0, 1, 0, 1})->Get<Image>();
    fill->SetType(ImageType::Filled);
    fill->SetFillMethod(FillMethod::Horizontal);
    fill->SetFillAmount(0.25f);
    // Red, then a later sibling in blue overlapping its right half, then a child of the red one.
    SceneObject* red = UiImage(root, "red", {-300, 300}, {200, 200}, {1, 0, 0, 1});
    UiImage(root, "blue", {-200, 300}, {200, 200}, {0, 0, 1, 1});
    UiImage(red->transform(), "yellow child", {-50, 0}, {50, 50}, {1, 1, 0, 1});
    // A 2 x 2 sprite, point sampled: quadrants red, green (top), blue, white (bottom).
    auto* tex = Keep(keep, Texture::FromRGBA(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}, "quads"));
    tex->SetFilterMode(FilterMode::Point);
    auto* sprite = Keep(keep, Sprite::Create(tex, "quads"));
    UiImage(root, "sprite", {300, 300}, {200, 200}, Color::white())->Get<Image>()->SetSprite(sprite);
  });
  const float cx = kW * 0.5f, cy = kH * 0.5f;
  ExpectColor(f.At(cx + 98, cy + 98), Color::white(), 0.02f, "inside the scaled square");
  ExpectColor(f.At(cx + 102, cy), Color::black(), 0.02f, "outside the scaled square");
  ExpectColor(f.At(cx, cy + 300), Color(0.5f, 0.5f, 0.5f), 0.03f, "half alpha");
  ExpectColor(f.At(cx - 195, cy - 300), Color::green(), 0.02f, "fill, start");
  ExpectColor(f.At(cx - 105, cy - 300), Color::green(), 0.02f, "fill, before a quarter");
  ExpectColor(f.At(cx - 95, cy - 300), Color::black(), 0.02f, "fill, past a quarter");
  // Red spans x -200..-100 from the centre, blue -150..-50, the child -187.5..-162.5.
  ExpectColor(f.At(cx - 195, cy + 150), Color::red(), 0.02f, "red, left of its child");
  ExpectColor(f.At(cx - 156, cy + 150), Color::red(), 0.02f, "red, between its child and blue");
  ExpectColor(f.At(cx - 120, cy + 150), Color::blue(), 0.02f, "blue over red");
  ExpectColor(f.At(cx - 175, cy + 150), Color(1, 1, 0), 0.02f, "child over its parent");
  ExpectColor(f.At(cx + 150 - 25, cy + 150 + 25), Color::red(), 0.02f, "sprite, top left");
  ExpectColor(f.At(cx + 150 + 25, cy + 150 + 25), Color::green(), 0.02f, "sprite, top right");
  ExpectColor(f.At(cx + 150 - 25, cy + 150 - 25), Color::blue(), 0.02f, "sprite, bottom left");
  ExpectColor(f.At(cx + 150 + 25, cy + 150 - 25), Color::white(), 0.02f, "sprite, bottom right");
}

// Radial fills follow the swept angle exactly: a clockwise quarter from the bottom covers the
// bottom-left quadrant only.
TEST(DisplayRender, RadialFillCoversTheSweptAngle) {
  REQUIRE_DISPLAY();
  Frame f = Render([&](Keeper&) {
    BlackCamera({0, 0, -5});
    SceneObject* ui = SceneObject::Create("ui", nullptr, true);
    ui->Add<Canvas>();
    struct Dial {
      Vector2 at;
      float amount;
      bool clockwise;
    };
    for (Dial d : {Dial{{-120, 0}, 0.25f, true}, Dial{{120, 0}, 0.25f, false}}) {
      auto* img = UiImage(ui->transform(), "dial", d.at, {200, 200}, Color::white())->Get<Image>();
      img->SetType(ImageType::Filled);
      img->SetFillMethod(FillMethod::Radial360);
      img->SetFillOrigin(0);
      img->SetFillAmount(d.amount);
      img->SetFillClockwise(d.clockwise);
    }
  });
  const float cx = kW * 0.5f, cy = kH * 0.5f;
  struct Probe {
    float dx, dy;
    bool lit;
    const char* what;
  };
  const Probe probes[] = {
      {-120 - 50, -50, true, "clockwise: bottom left"}, {-120 + 50, -50, false, "clockwise: bottom right"},
      {-120 - 50, 50, false, "clockwise: top left"},    {120 + 50, -50, true, "counter-clockwise: bottom right"},
      {120 - 50, -50, false, "counter-clockwise: bottom left"}, {120 + 50, 50, false, "counter-clockwise: top right"},
  };
  for (const Probe& p : probes)
    ExpectColor(f.At(cx + p.dx, cy + p.dy), p.lit ? Color::white() : Color::black(), 0.02f, p.what);
}

// Glyphs go where the text layout puts them: the inked width of "HHHH" exceeds that of "H" by
// three advances of the font's own metrics, and the ink starts at the left edge of the rectangle
// plus the glyph's side bearing, within a pixel or two.
TEST(DisplayRender, TextGlyphsSitWhereTheLayoutPlacesThem) {
  REQUIRE_DISPLAY();
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  const int size = 100;
  auto inkSpan = [&](const char* text) {
    Frame f = Render([&](Keeper&) {
      BlackCamera({0, 0, -5});
      SceneObject* ui = SceneObject::Create("ui", nullptr, true);
      ui->Add<Canvas>();
      SceneObject* go = SceneObject::Create("text", ui->transform(), true);
      go->rectTransform()->SetSizeDelta({500, 200});
      auto* t = go->Add<Text>();
      t->SetText(text);
      t->SetFontSize(size);
      t->SetAlignment(TextAnchor::MiddleLeft);
    });
    float lo = 1e9f, hi = -1e9f;
    for (int x = 0; x < kW; ++x)
      for (int y = kH / 2 - 60; y < kH / 2 + 60; ++y)
        if (f.At(static_cast<float>(x), static_cast<float>(y)).r > 0.5f) {
          lo = std::min(lo, static_cast<float>(x));
          hi = std::max(hi, static_cast<float>(x) + 1.f);
        }
    return std::pair{lo, hi};
  };
  auto [oneLo, oneHi] = inkSpan("H");
  auto [fourLo, fourHi] = inkSpan("HHHH");
  float advance = font->Advance(U'H', static_cast<float>(size)) + font->Kerning(U'H', U'H', static_cast<float>(size));
  EXPECT_NEAR(fourLo, oneLo, 0.5f);
  EXPECT_NEAR((fourHi - fourLo) - (oneHi - oneLo), 3.f * advance, 1.5f);
  // The rectangle's left edge is 250 pixels left of the centre; H's bearing is small and positive.
  EXPECT_GT(oneLo, kW * 0.5f - 250.f);
  EXPECT_LT(oneLo, kW * 0.5f - 250.f + 0.15f * size);
}

// A label of the overlay GUI pass is drawn over a full-screen canvas image, measured from the top
// left of the screen, in its colour; the frame after it is no longer asked for, it is gone.
class RedCornerLabel : public Behaviour {
 public:
  bool draw = true;
  void OnOverlayGui() override {
    if (draw) OverlayGui::AddText({0, 0, 300, 20}, "HHHH", OverlayTextStyle{.fontSize = 60, .textColor = Color::red()});
  }
};

TEST(DisplayRender, OverlayGuiLabelsAreDrawnOverTheCanvasesFromTheTopLeft) {
  REQUIRE_DISPLAY();
  auto redInk = [](const Frame& f, float y0, float y1) {
    int n = 0;
    for (int x = 0; x < 300; ++x)
      for (float y = y0; y < y1; ++y) {
        const Color c = f.At(static_cast<float>(x), y);
        if (c.r > 0.6f && c.g < 0.3f && c.b < 0.3f) ++n;
      }
    return n;
  };
  for (const bool draw : {true, false}) {
    Frame f = Render(
        [&](Keeper&) {
          BlackCamera({0, 0, -5});
          SceneObject* ui = SceneObject::Create("ui", nullptr, true);
          ui->Add<Canvas>();
          SceneObject* cover = SceneObject::Create("cover", ui->transform(), true);
          cover->rectTransform()->SetAnchors({0, 0}, {1, 1});
          cover->rectTransform()->SetSizeDelta({0, 0});
          cover->Add<Image>()->SetColor(Color(0.2f, 0.4f, 0.9f, 1.f));
          SceneObject::Create("gui")->Add<RedCornerLabel>()->draw = draw;
        },
        2);
    if (draw) {
      EXPECT_GT(redInk(f, kH - 80.f, static_cast<float>(kH)), 200) << "red glyphs at the top left, over the image";
      EXPECT_EQ(redInk(f, 0.f, kH - 120.f), 0) << "nothing below the label's line";
    } else {
      EXPECT_EQ(redInk(f, 0.f, static_cast<float>(kH)), 0) << "no label asked for, none drawn";
    }
  }
}

// A skinned renderer draws its mesh with the blend-shape weights applied: a shape that moves a
// quad 2 units right shows it 1 unit right at weight 50.
TEST(DisplayRender, SkinnedRendererAppliesBlendShapeWeights) {
  REQUIRE_DISPLAY();
  const float ppu = kH / (2.f * 8.f * std::tan(30.f * kDeg2Rad));
  for (float weight : {0.f, 50.f, 100.f}) {
    Frame f = Render([&](Keeper& keep) {
      BlackCamera({0, 0, -8});
      auto* mesh = Keep(keep, Mesh::CreatePrimitive("quad"));
      mesh->AddBlendShape("shift", std::vector<Vector3>(mesh->vertexCount(), Vector3(2, 0, 0)));
      auto* m = Keep(keep, std::make_unique<Material>("white", "Unlit/Color"));
      auto* r = SceneObject::Create("skinned")->Add<SkinnedMeshRenderer>();
      r->SetSharedMesh(mesh);
      r->SetSharedMaterial(m);
      r->SetBlendShapeWeight(0, weight);
    });
    float x = kW * 0.5f + weight / 50.f * ppu;
    EXPECT_GT(f.At(x, kH * 0.5f).r, 0.9f) << "weight " << weight;
    EXPECT_LT(f.At(x - 0.6f * ppu, kH * 0.5f).r, 0.1f) << "weight " << weight;
  }
}

// A mesh shared by several renderers is uploaded once; a texture too, and again only when it
// changes.
TEST(DisplayRender, MeshesAndTexturesAreUploadedOnceAndAgainOnlyWhenChanged) {
  REQUIRE_DISPLAY();
  EngineConfig cfg;
  cfg.rendering = true;
  Engine engine(cfg);
  desktop::OffscreenSession session(engine, {});
  BlackCamera({0, 0, -8});
  Sun({0.3f, -1, 0.5f});
  Material m("m");
  for (int i = 0; i < 5; ++i) Shape("sphere", &m, {static_cast<float>(i) - 2.f, 0, 0});
  auto uploads = [&] { return session.renderer().stats().uploads; };
  engine.Step(1.f / 60.f);
  EXPECT_EQ(session.renderer().stats().renderers, 5);
  EXPECT_EQ(uploads(), 1u);
  auto tex = Texture::FromRGBA(1, 1, {10, 20, 30, 255}, "t");
  m.SetMainTexture(tex.get());
  engine.Step(1.f / 60.f);
  engine.Step(1.f / 60.f);
  EXPECT_EQ(uploads(), 2u);
  tex->SetPixel(0, 0, Color::white());
  tex->Apply();
  engine.Step(1.f / 60.f);
  EXPECT_EQ(uploads(), 3u);
  EXPECT_EQ(session.renderer().stats().renderers, 5);
}

}  // namespace
