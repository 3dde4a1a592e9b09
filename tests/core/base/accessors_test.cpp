// Base accessors and factories: axis setters, hierarchy, rectangles, colours on graphics and
// renderers, FadeAll / SetFadeAll, failures on missing component kinds; BaseSingleton.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/base/base_singleton.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/layout.h"
#include "engine/canvas/text.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/tween/tweens.h"

using Corvo::Core::Base;
using Corvo::Core::CustomFadeAll;
using Corvo::Core::InvalidCastError;
using Corvo::Core::NotImplementedError;

namespace {

// Adds nothing to Base, so what the tests see is Base's own behaviour.
class Probe : public Base {};

// Tests make their objects through Make() and step the engine themselves, mostly by 0.1 s a frame.
// The log is emptied first because the singleton tests check its exact contents.
class BaseAccessors : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::Clear(); }
  // With rect set, the object gets a rectangle in place of a plain transform. Rectangle accessors
  // fail on objects made without it, which the test of missing kinds relies on.
  Probe* Make(const char* name, bool rect = false, engine::Transform* parent = nullptr) {
    return engine::SceneObject::Create(name, parent, rect)->Add<Probe>();
  }
  engine::Engine engine;
};

// The object has no parent, so world and local position agree and setting local z shows up in the
// world position.
TEST_F(BaseAccessors, OneAxisSettersKeepTheOtherAxes) {
  Probe* p = Make("p");
  p->SetPosition({1, 2, 3});
  p->SetPositionY(9);
  p->SetLocalPositionZ(-4);
  EXPECT_EQ(p->GetPosition(), engine::Vector3(1, 9, -4));
  p->SetScale(2.f);
  p->SetScaleX(5.f);
  EXPECT_EQ(p->GetScale(), engine::Vector3(5, 2, 2));
  // Angles are compared with a tolerance because they are not exact after passing through the
  // stored rotation.
  p->SetRotation(engine::Vector3{10, 20, 30});
  p->SetRotationY(50);
  EXPECT_NEAR(p->GetRotationX(), 10.f, 1e-3f);
  EXPECT_NEAR(p->GetRotationY(), 50.f, 1e-3f);
  EXPECT_NEAR(p->GetRotationZ(), 30.f, 1e-3f);
  p->SetLocalRotationZ(-90);
  EXPECT_NEAR(p->GetLocalRotationZ(), 270.f, 1e-3f);  // read back in [0, 360)
}

// The local position is worked out again from the parent's place and scale: x is (1 - 10) / 2 =
// -4.5, y and z are 1 / 2 = 0.5. Unparenting goes the other way and must give back the same world
// position.
TEST_F(BaseAccessors, ReparentingKeepsTheWorldPlacement) {
  Probe* parent = Make("parent");
  parent->SetPosition({10, 0, 0});
  parent->SetScale(2.f);
  Probe* child = Make("child");
  child->SetPosition({1, 1, 1});
  child->SetParent(parent->transform());
  EXPECT_TRUE(engine::Vec3::Approximately(child->GetPosition(), {1, 1, 1}));
  EXPECT_TRUE(engine::Vec3::Approximately(child->GetLocalPosition(), {-4.5f, 0.5f, 0.5f}));
  child->Unparent();
  EXPECT_EQ(child->transform()->parent(), nullptr);
  EXPECT_TRUE(engine::Vec3::Approximately(child->GetPosition(), {1, 1, 1}));
}

// RotateX drives the whole rotation towards (30, 90, 0), with y and z fixed when the tween is
// made. A change to another axis while it runs is therefore overwritten.
TEST_F(BaseAccessors, RotateAxisTweenKeepsTheOtherAnglesReadAtTheCall) {
  Probe* p = Make("p");
  p->SetRotation(engine::Vector3{0, 90, 0});
  p->Sequence({p->RotateX(30.f, 0.2f)});
  p->SetRotationY(45);  // after the call: the tween still ends at y = 90
  // 0.3 s, enough for the 0.2 s tween to finish.
  engine.Run(3, 0.1f);
  EXPECT_NEAR(p->GetRotationX(), 30.f, 1e-2f);
  EXPECT_NEAR(p->GetRotationY(), 90.f, 1e-2f);
}

TEST_F(BaseAccessors, RectangleOperations) {
  Probe* r = Make("rect", true);
  r->SetAnchoredPosition({3, 4});
  r->SetAnchoredPositionX(7);
  EXPECT_EQ(r->GetAnchoredPosition(), engine::Vector2(7, 4));
  r->SetRectSize({100, 50});
  r->SetRectHeight(20);
  EXPECT_EQ(r->GetRectSize(), engine::Vector2(100, 20));
  // The two tweens play in turn and need 0.4 s together; five frames give 0.5 s.
  r->Sequence({r->DoRectWidth(200.f, 0.2f), r->MoveAnchoredY(10.f, 0.2f)});
  engine.Run(5, 0.1f);
  EXPECT_NEAR(r->GetRectWidth(), 200.f, 1e-3f);
  EXPECT_NEAR(r->GetAnchoredPositionY(), 10.f, 1e-3f);

  // The preferred width comes from the layout override until the object has an image. From then on
  // it is the rectangle's own width, here the 200 that the tween left.
  auto* element = r->sceneObject()->Add<engine::LayoutSizeOverride>();
  element->SetPreferredWidth(42);
  EXPECT_FLOAT_EQ(r->GetPreferredWidth(), 42.f);
  r->sceneObject()->Add<engine::Image>();
  EXPECT_FLOAT_EQ(r->GetPreferredWidth(), 200.f);  // with an image: the current width
}

// Two kinds of failure are kept apart: rectangle and layout calls on a plain object raise
// InvalidCastError, while colour, fade, fill and material calls with nothing to act on raise
// NotImplementedError.
TEST_F(BaseAccessors, MissingComponentKindsFailWithoutChanges) {
  Probe* plain = Make("plain");
  struct Case {
    const char* what;
    std::function<void()> call;
    // Selects the exception expected; what names the case in a failure message.
    bool invalidCast;
  };
  const Case cases[] = {
      {"GetAnchoredPosition", [&] { (void)plain->GetAnchoredPosition(); }, true},
      {"SetRectWidth", [&] { plain->SetRectWidth(1); }, true},
      {"MoveAnchored", [&] { (void)plain->MoveAnchored({1, 1}, 1); }, true},
      {"GetPreferredHeight", [&] { (void)plain->GetPreferredHeight(); }, true},
      {"Fade", [&] { (void)plain->Fade(0, 1); }, false},
      {"Fade with id", [&] { (void)plain->Fade(0, 1, Base::CorvoMainColorPropertyID); }, false},
      {"FadeSharedMaterial", [&] { (void)plain->FadeSharedMaterial(0, 1); }, false},
      {"Color", [&] { (void)plain->Color(engine::Color::red(), 1); }, false},
      {"GetFade", [&] { (void)plain->GetFade(); }, false},
      {"SetColor", [&] { plain->SetColor(engine::Color::red()); }, false},
      {"SetFillAmount", [&] { plain->SetFillAmount(0.5f); }, false},
      {"SetMaterial", [&] { plain->SetMaterial(nullptr); }, false},
  };
  // The tween makers in the table must fail before they start anything, so the count has to be the
  // same after all the calls.
  const int tweensBefore = engine::Tweens::ActiveCount();
  for (const Case& c : cases) {
    if (c.invalidCast) EXPECT_THROW(c.call(), InvalidCastError) << c.what;
    else EXPECT_THROW(c.call(), NotImplementedError) << c.what;
  }
  EXPECT_EQ(engine::Tweens::ActiveCount(), tweensBefore);
  try {
    plain->SetFillAmount(1);
  } catch (const NotImplementedError& e) {
    // The message must carry the object's name, so that a failure can be traced to its place in
    // the scene.
    EXPECT_NE(std::string(e.what()).find("plain"), std::string::npos) << e.what();
  }
}

TEST_F(BaseAccessors, ColourOnAGraphic) {
  Probe* p = Make("image", true);
  auto* image = p->sceneObject()->Add<engine::Image>();
  p->SetColor({1, 0, 0, 0.5f});
  // The alpha of 1 passed here is ignored: only red, green and blue change, and the 0.5 set before
  // stays.
  p->SetColorRGB({0, 1, 0, 1});
  EXPECT_EQ(image->color(), engine::Color(0, 1, 0, 0.5f));
  p->SetFade(0.25f);
  EXPECT_FLOAT_EQ(p->GetFade(), 0.25f);
  p->SetFillAmount(0.3f);
  EXPECT_FLOAT_EQ(p->GetFillAmount(), 0.3f);
  p->Sequence({p->Fade(1.f, 0.2f)});
  // Half of the 0.2 s fade from 0.25 to 1: 0.25 + 0.75 / 2 = 0.625.
  engine.Run(1, 0.1f);
  EXPECT_NEAR(image->color().a, 0.625f, 1e-4f);
}

// Setters without a property write the main colour, those with an id write that property. Both go
// to the renderer's own copy of the material, so other users of the shared one keep their look.
TEST_F(BaseAccessors, ColourOnARendererUsesItsOwnMaterialInstance) {
  engine::Material shared("shared");
  shared.SetColor(engine::Color{1, 1, 1, 1});
  const int shadow = engine::Shader::PropertyToID("_ShadowColor");
  shared.SetColor(shadow, engine::Color{0, 0, 0, 1});
  Probe* p = Make("mesh");
  auto* renderer = p->sceneObject()->Add<engine::MeshRenderer>();
  renderer->SetSharedMaterial(&shared);

  // Alpha 0.1 is dropped here too, so the main colour reads back with the shared material's alpha
  // of 1.
  p->SetColorRGB({1, 0, 0, 0.1f});
  p->SetFade(0.5f, shadow);
  EXPECT_EQ(renderer->material()->GetColor(Base::CorvoMainColorPropertyID), engine::Color(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(p->GetFade(shadow), 0.5f);
  EXPECT_EQ(shared.color(), engine::Color(1, 1, 1, 1));  // the shared material is untouched

  // One sequence animates two properties, the alpha of the main colour and then the whole shadow
  // colour. Together they take 0.4 s of the 0.5 s run.
  p->Sequence({p->Fade(0.f, 0.2f), p->Color(engine::Color{0, 0, 1, 1}, 0.2f, shadow)});
  engine.Run(5, 0.1f);
  EXPECT_NEAR(p->GetFade(), 0.f, 1e-4f);
  EXPECT_EQ(p->GetColor(shadow), engine::Color(0, 0, 1, 1));
}

// Three children cover the cases: a plain image goes to the target alpha, one with CustomFadeAll
// goes to the alpha it remembered, and one on an inactive object is left alone.
TEST_F(BaseAccessors, FadeAllHonoursCustomFadeAllAndFinishesOnce) {
  Probe* panel = Make("panel", true);
  auto* plainImage = engine::SceneObject::Create("plain", panel->transform(), true)->Add<engine::Image>();
  auto* customObject = engine::SceneObject::Create("custom", panel->transform(), true);
  auto* customImage = customObject->Add<engine::Image>();
  customImage->SetColor({1, 1, 1, 0.6f});
  customObject->Add<CustomFadeAll>();  // remembers 0.6 at its creation
  // Raised after the component was added, so the remembered 0.6 differs from both the current
  // alpha and the target 0.
  customImage->SetColor({1, 1, 1, 1.f});
  auto* hidden = engine::SceneObject::Create("hidden", panel->transform(), true);
  auto* hiddenImage = hidden->Add<engine::Image>();
  hidden->SetActive(false);

  int finished = 0;
  panel->FadeAll(0.f, 0.5f, engine::Ease::Linear, [&] { ++finished; });
  // 0.4 s of 0.5 s: the callback must not come early. The next frame completes the fade, and one
  // call is expected although two images were fading.
  engine.Run(4, 0.1f);
  EXPECT_EQ(finished, 0);
  engine.Run(1, 0.1f);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(plainImage->color().a, 0.f, 1e-4f);
  EXPECT_NEAR(customImage->color().a, 0.6f, 1e-4f);
  EXPECT_FLOAT_EQ(hiddenImage->color().a, 1.f);
  // More frames show that the callback is not repeated and that no sequence stays registered on
  // the panel.
  engine.Run(5, 0.1f);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(panel->IsAnySequenceRunning());
}

// The finish callback depends on the panel's own sequences. Killing them after 0.1 s of 0.3 s
// drops it for good, so code that relies on it must not kill sequences during a fade.
TEST_F(BaseAccessors, KillingSequencesCancelsFadeAllsFinish) {
  Probe* panel = Make("panel", true);
  engine::SceneObject::Create("img", panel->transform(), true)->Add<engine::Image>();
  int finished = 0;
  panel->FadeAll(0.f, 0.3f, engine::Ease::Linear, [&] { ++finished; });
  engine.Run(1, 0.1f);
  panel->KillSequences();
  engine.Run(5, 0.1f);
  EXPECT_EQ(finished, 0);
}

// The immediate form differs from FadeAll: it pays no heed to CustomFadeAll and writes 0.3 as
// given, and it leaves red, green and blue as they were.
TEST_F(BaseAccessors, SetFadeAllChangesTextsAndImagesOnly) {
  Probe* panel = Make("panel", true);
  auto* text = engine::SceneObject::Create("label", panel->transform(), true)->Add<engine::Text>();
  auto* custom = engine::SceneObject::Create("custom", panel->transform(), true);
  auto* image = custom->Add<engine::Image>();
  image->SetColor({0.2f, 0.3f, 0.4f, 1});
  custom->Add<CustomFadeAll>();
  panel->SetFadeAll(0.3f);
  EXPECT_FLOAT_EQ(text->color().a, 0.3f);
  EXPECT_EQ(image->color(), engine::Color(0.2f, 0.3f, 0.4f, 0.3f));
}

// A collider that is absent, or of another kind than asked for, is reported as null and not by an
// exception, unlike the rectangle and colour accessors. Callers have to check the result.
TEST_F(BaseAccessors, PhysicsAccessors) {
  Probe* p = Make("body");
  EXPECT_EQ(p->GetCollider(), nullptr);
  auto* box = p->sceneObject()->Add<engine::BoxCollider>();
  auto* body = p->sceneObject()->Add<engine::Rigidbody>();
  EXPECT_EQ(p->GetCollider(), box);
  EXPECT_EQ(p->GetBoxCollider(), box);
  EXPECT_EQ(p->GetSphereCollider(), nullptr);
  p->SetColliderTrigger(true);
  EXPECT_TRUE(box->isTrigger());
  p->SetRigidbodyKinematic(true);
  p->SetRigidbodyCollisionDetection(engine::CollisionDetectionMode::Continuous);
  EXPECT_EQ(p->GetRigidbody(), body);
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(body->collisionDetectionMode(), engine::CollisionDetectionMode::Continuous);
}

// ---- singletons ---------------------------------------------------------------------------------

class CoinsManager : public Corvo::Utils::BaseSingleton<CoinsManager> {
 public:
  // This override hides the base hook, so it must call it itself. The flag then shows that the
  // derived part ran as well.
  void OnCreate() override {
    BaseSingleton::OnCreate();
    awoken = true;
  }
  bool awoken = false;
};
// A second class built on the same template, to check that each class keeps an instance of its
// own.
class OtherManager : public Corvo::Utils::BaseSingleton<OtherManager> {};

// A second instance is an error but not fatal: one entry with the new object's name is logged, and
// the newest instance is the one returned from then on.
TEST_F(BaseAccessors, SecondSingletonIsReportedAndReplacesTheFirst) {
  EXPECT_EQ(CoinsManager::GetInstance(), nullptr);
  auto* first = engine::SceneObject::Create("Managers")->Add<CoinsManager>();
  EXPECT_EQ(CoinsManager::GetInstance(), first);
  EXPECT_TRUE(first->awoken);
  auto* other = engine::SceneObject::Create("Other")->Add<OtherManager>();
  EXPECT_TRUE(engine::Log::Entries().empty());  // one instance per class

  auto* second = engine::SceneObject::Create("Coins2")->Add<CoinsManager>();
  // An assertion that stops the test, because the next line reads the first log entry.
  ASSERT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
  EXPECT_EQ(engine::Log::Entries()[0].message, "Coins2 dublicated.");
  EXPECT_EQ(CoinsManager::GetInstance(), second);
  EXPECT_EQ(OtherManager::GetInstance(), other);
}

// Once its object is destroyed, GetInstance gives null and not a stale pointer, and a successor
// can register without being reported as a duplicate.
TEST_F(BaseAccessors, DestroyedSingletonReadsAsNone) {
  auto* only = engine::SceneObject::Create("Managers")->Add<CoinsManager>();
  engine::Object::DestroyNow(only->sceneObject());
  EXPECT_EQ(CoinsManager::GetInstance(), nullptr);
  engine::SceneObject::Create("Again")->Add<CoinsManager>();
  EXPECT_TRUE(engine::Log::Entries().empty());  // the destroyed one is no longer a rival
}

// Uses no fixture, since it needs two engines one after the other. The inner scope ends the first
// before the second is built; the manager is not destroyed by hand, so the instance has to be
// cleared along with its engine or by the new one.
TEST(BaseSingletonReset, FreshEngineStartsWithoutInstance) {
  {
    engine::Engine first;
    engine::SceneObject::Create("Managers")->Add<CoinsManager>();
    // Makes sure there was an instance to lose; otherwise the last check would prove nothing.
    ASSERT_NE(CoinsManager::GetInstance(), nullptr);
  }
  engine::Engine second;
  EXPECT_EQ(CoinsManager::GetInstance(), nullptr);
}

}  // namespace
