// Instantiating templates: fresh copies whose references point into themselves, nested templates
// with overrides, placement, and creation hooks that run only once the whole copy exists.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "engine/content/content.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/object/layers.h"
#include "engine/scene/rect_transform.h"

using namespace engine;
using namespace content_test;

namespace {

class TemplateInstantiate : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    Log::Clear();
    ASSERT_TRUE(db.Load(DataDir("basic"))) << db.errors().ToString();
  }
  Engine engine;
  ContentDatabase db;
};

Transform* Child(SceneObject* root, const char* path) { return root->transform()->Find(path); }

TEST_F(TemplateInstantiate, NestedTemplateTwiceGivesIndependentCopiesWithTheirOwnReferences) {
  Template* car = db.GetTemplate("car");
  ASSERT_NE(car, nullptr);
  SceneObject* a = car->Instantiate();
  SceneObject* b = car->Instantiate();
  ASSERT_NE(a, b);

  for (SceneObject* copy : {a, b}) {
    SCOPED_TRACE(copy == a ? "first copy" : "second copy");
    auto* driver = copy->Get<Driver>();
    ASSERT_NE(driver, nullptr);
    Transform* front = Child(copy, "Axles/FrontWheel");
    Transform* back = Child(copy, "Axles/BackWheel");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(back, nullptr);
    // The outer template's references point into this copy, through the nested instances.
    EXPECT_EQ(driver->front.Get(), front->Get<Spinner>());
    EXPECT_EQ(driver->back.Get(), back->Get<Spinner>());
    EXPECT_EQ(driver->frontHub.Get(), Child(copy, "Axles/FrontWheel/Hub"));
    EXPECT_EQ(driver->body.Get(), Child(copy, "Body")->sceneObject());
    // Each wheel's own reference points into that wheel.
    EXPECT_EQ(front->Get<Spinner>()->hub.Get(), Child(copy, "Axles/FrontWheel/Hub"));
    EXPECT_EQ(back->Get<Spinner>()->hub.Get(), Child(copy, "Axles/BackWheel/Hub"));
    // The override changed the front wheel only.
    EXPECT_FLOAT_EQ(front->Get<Spinner>()->speed, 360.f);
    EXPECT_FLOAT_EQ(back->Get<Spinner>()->speed, 90.f);
    EXPECT_TRUE(Vec3::Approximately(front->localPosition(), Vector3(0, 0, 1.5f)));
  }

  // Changing one copy leaves the other alone.
  a->Get<Driver>()->front->speed = 1.f;
  EXPECT_FLOAT_EQ(b->Get<Driver>()->front->speed, 360.f);
  Object::DestroyNow(a);
  EXPECT_FALSE(b->Get<Driver>()->front.Get() == nullptr);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(TemplateInstantiate, AwakeSeesReferencesAndFieldsOfTheWholeTree) {
  Probe::Seen().clear();
  SceneObject* root = db.GetTemplate("probe")->Instantiate();
  // Both active probes woke up, each seeing its sibling Spinner with its field read and the deep
  // child already built; the probe under an inactive object has not woken.
  ASSERT_EQ(Probe::Seen().size(), 2u);
  EXPECT_EQ(Probe::Seen()[0], "ProbeRoot: target speed 125 deep Finger");
  // A reference of a deep child names its path from the template root ("" is the root itself).
  EXPECT_EQ(Probe::Seen()[1], "Finger: target speed 125");
  EXPECT_TRUE(root->IsActiveInTree());
  SceneObject* sleeper = Child(root, "Sleeper")->sceneObject();
  EXPECT_FALSE(sleeper->IsActiveSelf());
  EXPECT_FALSE(sleeper->Get<Probe>()->IsCreated());
}

TEST_F(TemplateInstantiate, PlacesTheRootAtTheGivenWorldPoseUnderTheParent) {
  SceneObject* parent = SceneObject::Create("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 90, 0});
  Quaternion rot = Quat::Euler(0, 45, 0);
  SceneObject* car = db.GetTemplate("car")->Instantiate(Vector3(1, 2, 3), rot, parent->transform());
  EXPECT_EQ(car->parent(), parent);
  EXPECT_TRUE(Vec3::Approximately(car->transform()->position(), Vector3(1, 2, 3)));
  EXPECT_TRUE(Quat::Approximately(car->transform()->rotation(), rot));
  // Without a pose the root keeps the template's local placement under the parent.
  SceneObject* wheel = db.GetTemplate("wheel")->Instantiate(parent->transform());
  EXPECT_TRUE(Vec3::Approximately(wheel->transform()->localPosition(), Vector3(0, 0, 0)));
  EXPECT_EQ(wheel->name(), "Wheel");
}

TEST_F(TemplateInstantiate, ObjectValuesLayersRectsAndDisabledBehaviours) {
  SceneObject* forest = db.GetTemplate("a_forest")->Instantiate();
  EXPECT_EQ(forest->layer(), Layers::NameToLayer("Water"));
  EXPECT_EQ(forest->Get<ForestLevel>()->price, 100);

  // A variant: the root is an instance of another template with its own name and an override
  // addressed to the base type.
  SceneObject* night = db.GetTemplate("c_forest_night")->Instantiate();
  EXPECT_EQ(night->name(), "ForestNight");
  EXPECT_EQ(night->Get<ForestLevel>()->price, 150);
  EXPECT_EQ(forest->Get<ForestLevel>()->price, 100);

  SceneObject* rock = db.GetTemplate("rock")->Instantiate();
  RectTransform* rect = rock->rectTransform();
  ASSERT_NE(rect, nullptr);
  EXPECT_TRUE(Vec2::Approximately(rect->anchorMax(), Vector2(1, 1)));
  EXPECT_TRUE(Vec2::Approximately(rect->sizeDelta(), Vector2(10, 20)));
  EXPECT_TRUE(Vec2::Approximately(rect->pivot(), Vector2(0, 1)));
  auto* spinner = rock->Get<Spinner>();
  EXPECT_FALSE(spinner->enabled());
  EXPECT_TRUE(spinner->IsCreated());
}

// An override that renames an object inside a nested instance changes the path the outer template
// names it by; references of components listed before that instance resolve by the new name too,
// just as loading checked them.
TEST(TemplateInstantiateRenamed, ReferencesUseNamesGivenByOverridesOfNestedInstances) {
  RegisterTestTypes();
  Engine engine;
  ScratchContent c;
  c.Write("wheel.template.json", R"({"name": "Wheel", "children": [ { "name": "Hub", "components": [ { "type": "Spinner" } ] } ] })");
  // A later override of the same instance addresses the object by its new name.
  c.Write("cart.template.json", R"({
    "components": [ { "type": "Driver", "fields": { "frontHub": { "ref": "Front/Axle", "type": "Transform" } } } ],
    "children": [ { "name": "Front", "template": "wheel", "overrides": [
      { "path": "Hub", "name": "Axle" },
      { "path": "Axle", "type": "Spinner", "fields": { "speed": 7 } } ] } ]
  })");
  ContentDatabase db;
  ASSERT_TRUE(db.Load(c.dir())) << db.errors().ToString();
  Log::Clear();
  SceneObject* cart = db.GetTemplate("cart")->Instantiate();
  Transform* axle = Child(cart, "Front/Axle");
  ASSERT_NE(axle, nullptr);
  EXPECT_EQ(cart->Get<Driver>()->frontHub.Get(), axle);
  EXPECT_FLOAT_EQ(axle->Get<Spinner>()->speed, 7.f);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u) << Log::Entries().front().message;
}

TEST_F(TemplateInstantiate, ClearingTheDatabaseEmptiesRefsToItsAssetsAndTemplates) {
  Ref<Template> wheel = db.GetTemplate("wheel");
  Ref<Material> dotted = db.Get<Material>("dotted");
  ASSERT_TRUE(wheel);
  ASSERT_TRUE(dotted);
  SceneObject* copy = wheel->Instantiate();
  db.Clear();
  EXPECT_FALSE(wheel);
  EXPECT_FALSE(dotted);
  // Copies made earlier are the scene's and live on.
  EXPECT_TRUE(Object::IsAlive(copy));
  EXPECT_NE(copy->Get<Spinner>()->hub.Get(), nullptr);
}

}  // namespace
