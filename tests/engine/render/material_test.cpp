// Materials: property ids, property round trips, copies, and the renderer's shared material
// versus its own instance.
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

TEST(ShaderPropertyIds, SameNameSameIdDifferentNamesDiffer) {
  int color = Shader::PropertyToID("_Color");
  int shadow = Shader::PropertyToID("_ShadowColor");
  int mainTex = Shader::PropertyToID("_MainTex");
  // The name is put together at run time, so ids must match by the text and not by the address of
  // a literal.
  EXPECT_EQ(color, Shader::PropertyToID(std::string("_Col") + "or"));
  EXPECT_NE(color, shadow);
  EXPECT_NE(color, mainTex);
  EXPECT_NE(shadow, mainTex);
  EXPECT_EQ(Shader::PropertyName(shadow), "_ShadowColor");
  EXPECT_EQ(Shader::PropertyName(-12345), "");
}

// The engine is declared before the material and so is destroyed after it; the other tests here
// keep the same order.
TEST(MaterialProperties, RoundTripByIdAndByName) {
  Engine engine;
  Material m("Ground");
  const int shadow = Shader::PropertyToID("_ShadowColor");
  const Color red{1, 0, 0, 1}, half{0.25f, 0.5f, 0.75f, 0.5f};

  // Writing by id and reading by name, then the reverse, shows that both forms reach the same
  // stored value.
  m.SetColor(shadow, half);
  EXPECT_EQ(m.GetColor("_ShadowColor"), half);
  m.SetColor("_ShadowColor", red);
  EXPECT_EQ(m.GetColor(shadow), red);

  m.SetColor(Color{0, 1, 0, 0.5f});
  EXPECT_EQ(m.GetColor("_Color"), (Color{0, 1, 0, 0.5f}));
  EXPECT_EQ(m.GetColor(shadow), red) << "setting _Color must not touch other colours";

  m.SetFloat("_Glossiness", 0.3f);
  EXPECT_FLOAT_EQ(m.GetFloat(Shader::PropertyToID("_Glossiness")), 0.3f);

  // 2 x 2 pixels of 4 bytes each need exactly 16 bytes.
  auto tex = Texture::FromRGBA(2, 2, std::vector<std::uint8_t>(16, 255), "white");
  const int mainTex = Shader::PropertyToID("_MainTex");
  m.SetTexture(mainTex, tex.get());
  m.SetTextureOffset(mainTex, {0.5f, 0.25f});
  m.SetTextureScale(mainTex, {2, 3});
  EXPECT_EQ(m.mainTexture(), tex.get());
  EXPECT_EQ(m.mainTextureOffset(), Vector2(0.5f, 0.25f));
  EXPECT_EQ(m.GetTextureScale(mainTex), Vector2(2, 3));

  // Offset and scale of a second texture property are its own.
  const int detail = Shader::PropertyToID("_DetailTex");
  // Offset and scale can be set on a property that has no texture; doing so leaves the texture
  // null.
  m.SetTextureOffset(detail, {0.1f, 0});
  EXPECT_EQ(m.GetTextureOffset(detail), Vector2(0.1f, 0));
  EXPECT_EQ(m.GetTexture(detail), nullptr);
  EXPECT_EQ(m.mainTextureOffset(), Vector2(0.5f, 0.25f));

  // A texture freed by its owner reads as none.
  tex.reset();
  // The material doesn't own its texture: the reset above frees it, and the material notices
  // instead of returning a dangling pointer.
  EXPECT_EQ(m.mainTexture(), nullptr);
}

TEST(MaterialProperties, NewMaterialHasMainColourAndTextureOnly) {
  Engine engine;
  Material m("Plain");
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_TRUE(m.HasProperty(Shader::PropertyToID("_MainTex")));
  EXPECT_FALSE(m.HasProperty("_ShadowColor"));
  EXPECT_EQ(m.color(), Color::white());
  EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));
}

TEST(MaterialProperties, MissingPropertyReadsNeutralAndIsReportedOnce) {
  Engine engine;
  // Errors are counted below, so messages logged earlier must go first.
  Log::Clear();
  Material m("Plain");
  EXPECT_EQ(m.GetColor("_ShadowColor"), Color::clear());
  EXPECT_EQ(m.GetColor("_ShadowColor"), Color::clear());
  EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0.f);
  // Three reads give two errors: the repeated read of _ShadowColor is silent, and _Missing adds
  // its own.
  EXPECT_EQ(Log::Count(LogLevel::Error), 2u);
  EXPECT_TRUE(Log::Contains("Material 'Plain' has no colour property '_ShadowColor'"));
  EXPECT_FALSE(m.HasProperty("_ShadowColor")) << "reading must not create the property";
}

TEST(MaterialProperties, CopyIsIndependent) {
  Engine engine;
  Material original("Ground");
  original.SetColor("_ShadowColor", Color::blue());
  original.SetRenderQueue(3000);
  // The clone takes over properties and render queue but gets its own instance id. Changes are
  // then made on the copy and checked on the original.
  auto copy = original.Clone();
  EXPECT_NE(copy->GetInstanceID(), original.GetInstanceID());
  EXPECT_EQ(copy->GetColor("_ShadowColor"), Color::blue());
  EXPECT_EQ(copy->renderQueue(), 3000);
  copy->SetColor("_ShadowColor", Color::red());
  copy->SetMainTextureOffset({1, 1});
  EXPECT_EQ(original.GetColor("_ShadowColor"), Color::blue());
  EXPECT_EQ(original.mainTextureOffset(), Vector2(0, 0));
}

TEST(MaterialProperties, DestroyOfAnAssetIsRefusedAndTheAssetLives) {
  Engine engine;
  Log::Clear();
  Material m("Owned");
  // The material is a local variable, so actually deleting it here would be undefined behaviour;
  // the call must only log.
  Object::DestroyNow(&m);
  EXPECT_TRUE(Object::IsAlive(&m));
  EXPECT_TRUE(Log::Contains("Destroy is not available for assets"));
}

// Both renderers start on the same material, so a change that leaks from one to the other shows
// up. Members are destroyed in reverse order, so shared goes before the engine.
class RendererMaterials : public ::testing::Test {
 protected:
  Engine engine;
  Material shared{"Shared"};
  MeshRenderer* a = SceneObject::Create("a")->Add<MeshRenderer>();
  MeshRenderer* b = SceneObject::Create("b")->Add<MeshRenderer>();
  void SetUp() override {
    a->SetSharedMaterial(&shared);
    b->SetSharedMaterial(&shared);
  }
};

TEST_F(RendererMaterials, InstanceChangesLeaveTheSharedMaterialAndOtherRenderers) {
  // The first call to material() makes the copy, even if the caller only wants to read. Use
  // sharedMaterial() to look without creating an instance.
  Material* instance = a->material();
  ASSERT_NE(instance, &shared);
  EXPECT_EQ(a->material(), instance) << "the instance is made once";
  EXPECT_EQ(a->sharedMaterial(), instance) << "the renderer now draws its instance";
  instance->SetColor(Color::red());
  instance->SetColor("_ShadowColor", Color::green());

  EXPECT_EQ(shared.color(), Color::white());
  EXPECT_FALSE(shared.HasProperty("_ShadowColor"));
  EXPECT_EQ(b->sharedMaterial(), &shared);
  // b has only been asked for its shared material, which must not create an instance.
  EXPECT_FALSE(b->HasMaterialInstance());

  // Changing the shared material reaches renderers without an instance only.
  shared.SetColor(Color::blue());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::blue());
  EXPECT_EQ(a->material()->color(), Color::red());
}

TEST_F(RendererMaterials, InstanceStartsAsACopyOfTheSharedMaterial) {
  // The colour has to be set before the first material() call, because the copy is taken then and
  // doesn't follow later changes.
  shared.SetColor("_ShadowColor", Color::yellow());
  EXPECT_EQ(a->material()->GetColor("_ShadowColor"), Color::yellow());
  EXPECT_EQ(a->material()->name(), "Shared (Instance)");
}

TEST_F(RendererMaterials, SettingASharedMaterialDropsTheInstance) {
  // A Ref reads as empty once its object is destroyed, so it can be tested after the instance is
  // gone; a raw pointer could not.
  Ref<Material> instance = a->material();
  Material other("Other");
  a->SetSharedMaterial(&other);
  EXPECT_FALSE(instance) << "the old instance is freed";
  EXPECT_EQ(a->sharedMaterial(), &other);
  // Asking again makes a new instance, this time from other.
  EXPECT_NE(a->material(), &other);
}

TEST_F(RendererMaterials, SetMaterialInstallsACopy) {
  Material look("Look");
  look.SetColor(Color::green());
  // Unlike SetSharedMaterial, this gives the renderer its own copy at once, so later edits through
  // the renderer don't reach look.
  a->SetMaterial(&look);
  ASSERT_TRUE(a->HasMaterialInstance());
  EXPECT_NE(a->material(), &look);
  EXPECT_EQ(a->material()->color(), Color::green());
  a->material()->SetColor(Color::red());
  EXPECT_EQ(look.color(), Color::green());
}

// Two lifetimes are checked: the instance belongs to the renderer and dies with it, while a shared
// material belongs to the caller and may be freed while a renderer still refers to it.
TEST_F(RendererMaterials, InstanceDiesWithItsRendererAndSharedMaterialCanGoFirst) {
  Ref<Material> instance = a->material();
  Object::DestroyNow(a->sceneObject());
  EXPECT_FALSE(instance);

  auto temporary = std::make_unique<Material>("Temporary");
  b->SetSharedMaterial(temporary.get());
  temporary.reset();
  EXPECT_EQ(b->sharedMaterial(), nullptr);
  EXPECT_NE(b->material(), nullptr) << "an instance is still made, from a default material";
}

TEST(TextureData, SizeMismatchesAreNamed) {
  Engine engine;
  // The message is checked as well as the type, which EXPECT_THROW can't do. 4 x 4 x 4 gives the
  // 64 bytes it names.
  try {
    (void)Texture::FromRGBA(4, 4, std::vector<std::uint8_t>(60), "icon");
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("'icon': 4x4 RGBA needs 64 bytes, got 60"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Texture("zero", 0, 4), std::invalid_argument);

  auto tex = Texture::FromRGBA(4, 2, std::vector<std::uint8_t>(32, 0), "atlas");
  tex->SetPixel(3, 1, Color{1, 0.5f, 0, 1});
  // Channels are stored as bytes: 0.5 * 255 = 127.5 is rounded to 128, so it reads back as about
  // 0.502.
  EXPECT_EQ(tex->GetPixel(3, 1), (Color{1, 128 / 255.f, 0, 1}));
  // Valid x runs from 0 to 3; reading outside gives the clear colour instead of an error.
  EXPECT_EQ(tex->GetPixel(4, 0), Color::clear());

  // The rect starts at x = 2 and is 3 wide, so it ends at 5 in a texture 4 wide.
  EXPECT_THROW(Sprite("outside", tex.get(), Rect{2, 0, 3, 2}), std::invalid_argument);
  Sprite s("half", tex.get(), Rect{2, 0, 2, 2}, {0.5f, 0.5f}, 2.f);
  // The rect starts at pixel 2 of 4, hence 0.5. Its 2 pixels at 2 pixels per unit make 1 world
  // unit per side.
  EXPECT_FLOAT_EQ(s.uvRect().x, 0.5f);
  EXPECT_EQ(s.worldSize(), Vector2(1, 1));
}

}  // namespace
