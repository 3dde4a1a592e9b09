// Shortcuts of graphics, materials, renderers and cameras: the property moves, the right material
// is touched (instance versus shared), and the tween dies with what it animates.
#include <memory>

#include "engine/canvas/graphic.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/tween/render_shortcuts.h"
#include "tween_fixture.h"

using namespace engine;
using tween_test::TweenFixture;

namespace {

// Each test starts a shortcut on a newly made object, steps the engine by fixed amounts and reads
// the animated property back from that object. The property ids are looked up by name once per
// test, and the same id goes to the tween and to the getter that checks it. Two steps of 0.25 s
// bring a one-second tween to its half-way point, which is where most expected values come from.
class RenderShortcutTest : public TweenFixture {
 protected:
  const int colorId = Shader::PropertyToID("_Color");
  const int mainTexId = Shader::PropertyToID("_MainTex");
};

bool Near(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
         std::abs(a.a - b.a) < 1e-4f;
}

TEST_F(RenderShortcutTest, GraphicColourAndAlpha) {
  auto* image = SceneObject::Create("img", nullptr, true)->Add<Image>();
  image->SetColor({1, 0, 0, 1});
  Tween c = Tweens::ToColor(image, Color(0, 0, 1, 0), 1.f);
  Steps(2, 0.25f);
  EXPECT_TRUE(Near(image->color(), {0.5f, 0, 0.5f, 0.5f}));
  // Without this kill the colour tween would go on writing to the same image, and the fade check
  // below could not tell whose red, green and blue it reads.
  c.Kill();
  image->SetColor({0.2f, 0.4f, 0.6f, 1});
  Tweens::Fade(image, 0.f, 0.5f);
  engine.Step(0.25f);
  EXPECT_TRUE(Near(image->color(), {0.2f, 0.4f, 0.6f, 0.5f})) << "only the alpha moves";
}

TEST_F(RenderShortcutTest, RendererInstanceLeavesTheSharedMaterialAlone) {
  Material shared("shared");
  shared.SetColor(colorId, {1, 1, 1, 1});
  auto* r1 = SceneObject::Create("r1")->Add<MeshRenderer>();
  auto* r2 = SceneObject::Create("r2")->Add<MeshRenderer>();
  r1->SetSharedMaterial(&shared);
  r2->SetSharedMaterial(&shared);

  // With no material choice given, the fade works on the renderer's own instance, so alpha goes
  // from 1 to 0.5 there and stays 1 in the shared material.
  Tween own = Tweens::Fade(r1, colorId, 0.f, 1.f);
  Steps(2, 0.25f);
  EXPECT_TRUE(r1->HasMaterialInstance());
  EXPECT_FLOAT_EQ(r1->material()->GetColor(colorId).a, 0.5f);
  EXPECT_FLOAT_EQ(shared.GetColor(colorId).a, 1.f);
  own.Kill();

  // The explicit choice sends the writes to the shared material and must not create an instance
  // for r2. White to black at half time gives 0.5 per colour channel.
  Tweens::ToColor(r2, colorId, Color(0, 0, 0, 1), 1.f, RendererMaterial::Shared);
  Steps(2, 0.25f);
  EXPECT_TRUE(Near(shared.GetColor(colorId), {0.5f, 0.5f, 0.5f, 1}));
  EXPECT_FALSE(r2->HasMaterialInstance());
  EXPECT_FLOAT_EQ(r1->material()->GetColor(colorId).r, 1.f) << "r1 draws its own instance";
}

TEST_F(RenderShortcutTest, MaterialColourAlphaAndTextureOffset) {
  const int shadowId = Shader::PropertyToID("_ShadowColor");
  Material m("m");
  m.SetColor(colorId, {0, 0, 0, 1});
  m.SetColor(shadowId, {0, 0, 0, 1});
  Tweens::Fade(&m, colorId, 0.f, 1.f);
  Tweens::ToColor(&m, shadowId, Color(1, 1, 1, 1), 1.f);
  Tweens::TextureOffset(&m, mainTexId, {2, -4}, 1.f);
  Steps(2, 0.25f);
  EXPECT_FLOAT_EQ(m.GetColor(colorId).a, 0.5f);
  EXPECT_TRUE(Near(m.GetColor(shadowId), {0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(Vec2::Approximately(m.GetTextureOffset(mainTexId), {1, -2}));
}

TEST_F(RenderShortcutTest, RendererTextureOffsetOnItsInstance) {
  auto* r = SceneObject::Create("r")->Add<MeshRenderer>();
  Tweens::TextureOffset(r, mainTexId, {1, 0}, 1.f);
  Steps(4, 0.25f);
  EXPECT_TRUE(Vec2::Approximately(r->material()->GetTextureOffset(mainTexId), {1, 0}));
}

TEST_F(RenderShortcutTest, CameraFieldOfView) {
  auto* cam = SceneObject::Create("cam")->Add<Camera>();
  cam->SetFieldOfView(60.f);
  // OutQuad at half time is 1 - 0.5 * 0.5 = 0.75, so the angle has covered 15 of its 20 degrees:
  // 60 - 15 = 45.
  Tweens::FieldOfView(cam, 40.f, 1.f).Ease(Ease::OutQuad);
  Steps(2, 0.25f);
  EXPECT_FLOAT_EQ(cam->fieldOfView(), 45.f);
}

TEST_F(RenderShortcutTest, TweenDiesWithItsMaterialOrRenderer) {
  auto m = std::make_unique<Material>("temp");
  int killed = 0;
  Tweens::Fade(m.get(), colorId, 0.f, 1.f).OnKill([&] { ++killed; });
  auto* r = SceneObject::Create("r")->Add<MeshRenderer>();
  Tweens::Fade(r, colorId, 0.f, 1.f).OnKill([&] { ++killed; });
  engine.Step(0.25f);
  // The tween was given a raw pointer and does not keep the material alive. The next step must end
  // it through its on-kill callback and not write to the freed object.
  m.reset();
  Object::DestroyNow(r->sceneObject());
  engine.Step(0.25f);
  EXPECT_EQ(killed, 2);
}

TEST_F(RenderShortcutTest, NullObjectsAreReported) {
  // The cast names the overload, since Fade also takes materials and renderers. The call hands
  // back an inactive tween and logs the reason.
  EXPECT_FALSE(Tweens::Fade(static_cast<Graphic*>(nullptr), 0.f, 1.f).IsActive());
  EXPECT_FALSE(Tweens::FieldOfView(nullptr, 10.f, 1.f).IsActive());
  EXPECT_TRUE(Log::Contains("Fade needs a graphic"));
  EXPECT_TRUE(Log::Contains("FieldOfView needs a camera"));
}

}  // namespace
