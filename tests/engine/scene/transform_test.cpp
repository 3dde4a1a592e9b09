// Scene graph: hierarchy, placement, component queries, references.
#include <gtest/gtest.h>

#include <functional>

#include "engine/engine.h"

using namespace engine;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// The pair lets the query tests check that asking for a base class also finds components of a
// derived one.
struct Marker : Behaviour {};
struct DerivedMarker : Marker {};

// Each test gets its own engine, so counts over the whole scene see only the objects that test
// made.
class SceneGraph : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(SceneGraph, WorldPlacementFollowsTheParentChain) {
  auto* parent = SceneObject::Create("p")->transform();
  parent->SetPosition({10, 0, 0});
  parent->SetRotation(Quat::Euler(0, 90, 0));
  parent->SetLocalScale({2, 2, 2});
  auto* child = SceneObject::Create("c", parent)->transform();
  child->SetLocalPosition({0, 0, 1});
  // Scale, then rotation, then translation: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and
  // moves by 10 to x = 12.
  ExpectVec(child->position(), {12, 0, 0});
  ExpectVec(child->forward(), Vec3::right);
  ExpectVec(child->lossyScale(), {2, 2, 2});
  ExpectVec(parent->InverseTransformPoint(child->position()), {0, 0, 1});
  // Directions are rotated but not scaled: the result has length 1 despite the parent's scale of
  // 2.
  ExpectVec(child->TransformDirection(Vec3::forward), Vec3::right);
  child->SetPosition({10, 0, -4});
  ExpectVec(child->localPosition(), {2, 0, 0});  // (0,0,-4) offset, unrotated by -90 about y, halved
}

// Counts its notifications and can destroy its own object from inside the hook, the hardest case
// for the code that is calling it.
struct ParentWatcher : Behaviour {
  int changes = 0;
  bool destroySelf = false;
  void OnParentChanged() override {
    ++changes;
    if (destroySelf) Object::DestroyNow(sceneObject());
  }
};

TEST_F(SceneGraph, ParentChangeReachesTheMovedObjectAndEverythingBelowIt) {
  auto* a = SceneObject::Create("a")->transform();
  auto* b = SceneObject::Create("b")->transform();
  auto* moved = SceneObject::Create("moved", a);
  auto* child = SceneObject::Create("child", moved->transform());
  auto* grandchild = SceneObject::Create("grandchild", child->transform());
  auto* onMoved = moved->Add<ParentWatcher>();
  auto* onGrandchild = grandchild->Add<ParentWatcher>();
  auto* onA = a->sceneObject()->Add<ParentWatcher>();
  moved->transform()->SetParent(b);
  // One move means one call per component, also two levels down. The old parent a is not told, as
  // its own ancestors didn't change.
  EXPECT_EQ(onMoved->changes, 1);
  EXPECT_EQ(onGrandchild->changes, 1);
  EXPECT_EQ(onA->changes, 0);
}

TEST_F(SceneGraph, ParentChangeHookMayDestroyItsObject) {
  auto* b = SceneObject::Create("b")->transform();
  auto* moved = SceneObject::Create("moved");
  // A watcher sits below the moved object too, so the notification has to cope with a subtree that
  // disappears while it is under way.
  SceneObject::Create("child", moved->transform())->Add<ParentWatcher>();
  moved->Add<ParentWatcher>()->destroySelf = true;
  // Taken before the move, because moved is a dangling pointer afterwards.
  Ref<SceneObject> ref(moved);
  moved->transform()->SetParent(b);
  EXPECT_FALSE(ref);
  // The new parent must have dropped the destroyed child from its list as well.
  EXPECT_EQ(b->childCount(), 0);
}

// A destruction hook that moves a child out of the dying object (or a live object into it) is
// refused: the teardown must reach every object it started with, and only those.
TEST_F(SceneGraph, SetParentDuringTeardownIsRefused) {
  // The hook calls the function without a check, and an empty std::function throws, so it must be
  // assigned before the object is disabled or destroyed.
  struct Mover : Behaviour {
    std::function<void()> onDisable;
    void OnDisable() override { onDisable(); }
  };
  auto* outside = SceneObject::Create("outside");
  auto* dying = SceneObject::Create("dying");
  auto* child = SceneObject::Create("child", dying->transform());
  // The raw pointers may dangle after the teardown, so survival is read through references taken
  // beforehand.
  Ref<SceneObject> childRef(child), outsideRef(outside);
  dying->Add<Mover>()->onDisable = [&] {
    child->transform()->SetParent(nullptr);
    outside->transform()->SetParent(dying->transform());
  };
  Object::DestroyNow(dying);
  EXPECT_FALSE(childRef) << "the child went with its parent";
  ASSERT_TRUE(outsideRef) << "the outside object was not pulled in";
  EXPECT_EQ(outside->transform()->parent(), nullptr);
  EXPECT_TRUE(Log::Contains("SetParent during the destruction"));
}

TEST_F(SceneGraph, SetParentKeepsWorldPlacementOrLocalValues) {
  auto* a = SceneObject::Create("a")->transform();
  a->SetPosition({5, 0, 0});
  a->SetEulerAngles({0, 90, 0});
  auto* b = SceneObject::Create("b")->transform();
  b->SetPosition({1, 2, 3});
  // With true, the world placement stays and the local values are recomputed to fit the new
  // parent.
  b->SetParent(a, true);
  ExpectVec(b->position(), {1, 2, 3});
  ExpectVec(b->eulerAngles(), {0, 0, 0}, 1e-3f);
  // With false, the local values stay and the world placement follows from them; without a parent
  // the two are equal.
  b->SetParent(nullptr, false);
  ExpectVec(b->position(), b->localPosition());
  // an object cannot become its own ancestor
  a->SetParent(b, true);
  // b is a root by now, so putting a under it was legal, and only the next call would close a
  // cycle. Clearing the log ties the message to that call.
  Log::Clear();
  b->SetParent(a, true);
  EXPECT_TRUE(Log::Contains("own ancestor"));
}

TEST_F(SceneGraph, SiblingOrderAndFind) {
  auto* root = SceneObject::Create("root")->transform();
  auto* x = SceneObject::Create("x", root)->transform();
  auto* y = SceneObject::Create("y", root)->transform();
  auto* z = SceneObject::Create("z", y)->transform();
  EXPECT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->GetChild(1), y);
  EXPECT_EQ(root->GetChild(5), nullptr);
  // Moving y to the front pushes x from index 0 to 1.
  y->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), y);
  EXPECT_EQ(x->GetSiblingIndex(), 1);
  // Each part of the path names a direct child of the one before, so x/z finds nothing although z
  // exists under y.
  EXPECT_EQ(root->Find("y/z"), z);
  EXPECT_EQ(root->Find("x/z"), nullptr);
  // Depth doesn't matter: z is a grandchild of root.
  EXPECT_TRUE(z->IsChildOf(root));
  EXPECT_FALSE(root->IsChildOf(z));
}

TEST_F(SceneGraph, ForwardSetterLooksAlongWithWorldUp) {
  auto* t = SceneObject::Create("t")->transform();
  // The direction need not have unit length; equal x and z give a yaw of 45 degrees.
  t->SetForward({1, 0, 1});
  ExpectVec(t->eulerAngles(), {0, 45, 0}, 1e-3f);
  ExpectVec(t->up(), Vec3::up);
}

TEST_F(SceneGraph, ComponentQueriesIncludingInactiveAndDerived) {
  auto* root = SceneObject::Create("root");
  auto* mid = SceneObject::Create("mid", root->transform());
  auto* leaf = SceneObject::Create("leaf", mid->transform());
  auto* onLeaf = leaf->Add<DerivedMarker>();
  auto* onRoot = root->Add<Marker>();
  // The upward search starts at the object itself, so leaf finds its own component, while mid has
  // none and gets the one on root.
  EXPECT_EQ(leaf->GetInParents<Marker>(), onLeaf);
  EXPECT_EQ(mid->GetInParents<Marker>(), onRoot);
  EXPECT_EQ(root->GetInChildren<DerivedMarker>(), onLeaf);
  // Only mid is switched off, yet leaf below it drops out of the queries too unless inactive
  // objects are asked for.
  mid->SetActive(false);
  EXPECT_EQ(root->GetInChildren<DerivedMarker>(), nullptr);
  EXPECT_EQ(root->GetInChildren<DerivedMarker>(true), onLeaf);
  std::vector<Marker*> all;
  root->GetAllInChildren<Marker>(all, true);
  // Results come in hierarchy order, parent before child, although the component on leaf was added
  // first.
  EXPECT_EQ(all, (std::vector<Marker*>{onRoot, onLeaf}));
  EXPECT_EQ(engine.FindAll<Marker>(false).size(), 1u);
  EXPECT_EQ(engine.FindAll<Marker>(true).size(), 2u);
}

TEST_F(SceneGraph, RefToDestroyedComponentReadsEmpty) {
  auto* go = SceneObject::Create("g");
  Ref<Marker> ref(go->Add<Marker>());
  Ref<Transform> tref(go->transform());
  // This destroys the component alone; its object and transform live on.
  Object::DestroyNow(ref.Get());
  EXPECT_FALSE(ref);
  EXPECT_TRUE(tref);
  EXPECT_EQ(go->Get<Marker>(), nullptr);
  // Destroy only marks the object; Step carries it out at the end of the frame. DestroyNow above
  // took effect at once.
  Object::Destroy(go);
  EXPECT_TRUE(tref);  // still alive inside the frame
  engine.Step(0.01f);
  EXPECT_FALSE(tref);
  // A new object in the freed slot does not revive the old reference.
  auto* other = SceneObject::Create("other");
  EXPECT_FALSE(tref);
  EXPECT_NE(Ref<Transform>(other->transform()).id(), tref.id());
}

TEST_F(SceneGraph, ChildMovedOutOfADestroyedParentSurvivesAndCanBeDestroyedLater) {
  auto* parent = SceneObject::Create("parent");
  auto* child = SceneObject::Create("child", parent->transform());
  Ref<SceneObject> childRef(child);
  Object::Destroy(parent);
  // Moving the child is allowed here because the parent is only marked and its teardown hasn't
  // begun. What dies is settled when the destruction is carried out, and by then the child is
  // elsewhere.
  child->transform()->SetParent(nullptr);
  engine.Step(0.01f);
  ASSERT_TRUE(childRef);
  // The rescued child must not be left half marked: a later Destroy still has to work.
  Object::Destroy(childRef.Get());
  engine.Step(0.01f);
  EXPECT_FALSE(childRef);
}

TEST_F(SceneGraph, SurvivorsOutliveSceneLoads) {
  auto* keep = SceneObject::Create("keep");
  keep->KeepAcrossSceneLoads();
  Ref<SceneObject> gone(SceneObject::Create("gone"));
  int loaded = 0;
  engine.AddSceneLoadedListener({}, [&] { ++loaded; });
  // The callback fills the new scene. Objects of the old one are destroyed unless they were kept.
  engine.LoadScene("Next", [] { SceneObject::Create("fresh"); });
  EXPECT_FALSE(gone);
  EXPECT_TRUE(Object::IsAlive(keep));
  EXPECT_NE(engine.activeScene().FindRoot("fresh"), nullptr);
  EXPECT_EQ(loaded, 1);
}

TEST_F(SceneGraph, RectTransformLayoutInsideParent) {
  auto* canvas = SceneObject::Create("canvas", nullptr, true)->rectTransform();
  canvas->SetSizeDelta({1080, 1920});
  auto* panel = SceneObject::Create("panel", canvas, true)->rectTransform();
  // stretch horizontally with 40 px margins, 200 high, anchored to the top
  panel->SetAnchors({0, 1}, {1, 1});
  panel->SetPivot({0.5f, 1});
  panel->SetSizeDelta({-80, 200});
  panel->SetAnchoredPosition({0, -10});
  // Horizontally the anchors span the full 1080, so the width is 1080 - 80 = 1000. Vertically they
  // coincide, so the size delta alone gives 200.
  EXPECT_FLOAT_EQ(panel->rect().width, 1000.f);
  EXPECT_FLOAT_EQ(panel->rect().height, 200.f);
  // The canvas is centred on its pivot, so its top is at 960; the panel's pivot, on its top edge,
  // sits 10 lower.
  ExpectVec(panel->localPosition(), {0, 950, 0});
  Vector3 corners[4];
  panel->GetWorldCorners(corners);
  // Corner 0 is the lower left and corner 2 the upper right: 500 to each side, and from 950 down
  // to 750.
  ExpectVec(corners[0], {-500, 750, 0});
  ExpectVec(corners[2], {500, 950, 0});
  // Setting the local position updates the anchored one: 900 - 960 = -60.
  panel->SetLocalPosition({10, 900, 0});
  EXPECT_FLOAT_EQ(panel->anchoredPosition().x, 10.f);
  EXPECT_FLOAT_EQ(panel->anchoredPosition().y, -60.f);
  // Sets the resulting width, not the size delta, which with these stretched anchors has to become
  // 500 - 1080 = -580.
  panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
  EXPECT_FLOAT_EQ(panel->rect().width, 500.f);
}

}  // namespace
