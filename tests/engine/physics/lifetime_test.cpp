// Lifetime and structure: Bullet objects live exactly as long as their enabled components,
// colliders join and leave bodies as the hierarchy changes, shapes follow scale and edits.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace physics_test;

namespace {

// Builds scenes with the fixture's helpers, then switches off, reparents, destroys, rescales or
// misconfigures parts of them and compares what PhysicsWorld counts, what the colliders report and
// where the objects come to rest. Some results, such as attachedRigidbody after a reparenting, are
// read straight after the change with no step in between, which is part of what is demanded.
// Others are read only after Steps has given the world a chance to take the change in.
class Lifetime : public PhysicsFixture {};

TEST_F(Lifetime, BulletObjectsLiveExactlyAsLongAsTheirEnabledComponents) {
  auto* root = SceneObject::Create("root");
  MakeBox("static", {0, 0, 0}, {1, 1, 1})->transform()->SetParent(root->transform());
  MakeBox("zone", {0, 3, 0}, {1, 1, 1}, true)->transform()->SetParent(root->transform());
  auto* body = MakeCapsule("body", {5, 0, 0}, false);
  body->transform()->SetParent(root->transform());
  auto* child = SceneObject::Create("child", body->transform());
  child->Add<SphereCollider>()->SetIsTrigger(true);
  Steps(1);
  PhysicsWorld& w = world();
  // The number is remembered rather than compared with a constant: what matters is that the same
  // scene gives it again after being switched off and on. The four colliders are static, zone, the
  // capsule and the trigger on child.
  const std::size_t objects = w.bulletObjectCount();
  EXPECT_EQ(w.colliderCount(), 4u);
  EXPECT_EQ(w.bodyCount(), 1u);
  ASSERT_GT(objects, 0u);

  // Switching off the root must reach the components below it at once, so the zeros are checked
  // without a step; coming back is allowed one.
  root->SetActive(false);
  EXPECT_EQ(w.bulletObjectCount(), 0u);
  EXPECT_EQ(w.colliderCount(), 0u);
  EXPECT_EQ(w.bodyCount(), 0u);
  root->SetActive(true);
  Steps(1);
  EXPECT_EQ(w.bulletObjectCount(), objects);

  child->Get<SphereCollider>()->SetEnabled(false);
  EXPECT_EQ(w.colliderCount(), 3u);
  // Only the Rigidbody goes, its object stays. The three colliders left are static, zone and the
  // capsule, since the sphere on child is already disabled.
  Object::DestroyNow(body->Get<Rigidbody>());
  Steps(1);
  EXPECT_EQ(w.bodyCount(), 0u);
  EXPECT_EQ(w.colliderCount(), 3u) << "the capsule stays as a static collider";
  Object::DestroyNow(root);
  EXPECT_EQ(w.bulletObjectCount(), 0u);
  Steps(1);
}

TEST_F(Lifetime, CollidersJoinAndLeaveBodiesAsTheHierarchyChanges) {
  MakeGround();
  auto* crate = MakeBox("crate", {0, 3, 0}, {1, 1, 1});
  auto* loose = MakeBox("loose", {4, 3, 0}, {1, 1, 1});
  AddBody(crate)->SetFreezeRotation(true);
  Steps(1);
  // Reparented under the falling crate, the loose box falls with it as part of its body.
  loose->transform()->SetParent(crate->transform());
  EXPECT_EQ(loose->Get<BoxCollider>()->attachedRigidbody(), crate->Get<Rigidbody>());
  Steps(100);
  // The crate drops 2.5 units, which takes about 36 of the 100 steps. An x still at 4 also shows
  // that SetParent kept the world position.
  EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(loose->transform()->position().y, 0.5f, 0.02f);
  EXPECT_NEAR(loose->transform()->position().x, 4.f, 1e-3f);
  // Taken out again it is static: it stays where it is while the crate is lifted away.
  loose->transform()->SetParent(nullptr);
  const Vector3 left = loose->transform()->position();
  crate->transform()->SetPosition({0, 10, 0});
  Steps(10);
  EXPECT_EQ(loose->transform()->position(), left);
  EXPECT_GT(crate->transform()->position().y, 9.f);
  EXPECT_EQ(loose->Get<BoxCollider>()->attachedRigidbody(), nullptr);
  // A body added to the object of a static collider takes it over from the next step.
  AddBody(loose);
  // 20 steps of free fall cover about 9.81 × 0.02² × 210 = 0.82 units, so a falling box is near
  // 4.18, while one still static would stay at 5.
  loose->transform()->SetPosition({4, 5, 0});
  Steps(20);
  EXPECT_LT(loose->transform()->position().y, 4.5f) << "falls";
}

TEST_F(Lifetime, RemovingAColliderOfABodyReshapesIt) {
  MakeGround();
  auto* body = SceneObject::Create("body");
  body->transform()->SetPosition({0, 2, 0});
  AddBody(body)->SetFreezeRotation(true);
  body->Add<BoxCollider>();  // bottom at -0.5 below the origin
  auto* leg = SceneObject::Create("leg", body->transform());
  leg->transform()->SetLocalPosition({0, -1, 0});
  leg->Add<BoxCollider>();  // bottom at -1.5
  Steps(100);
  EXPECT_NEAR(body->transform()->position().y, 1.5f, 0.02f);
  // The body already rests at 1.5 on the leg, so losing it must also set a resting body moving
  // again; otherwise it would hang there.
  Object::Destroy(leg);
  Steps(100);
  EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.02f) << "rests on its own box once the leg is gone";
}

TEST_F(Lifetime, BoundsFollowShapeCentreScaleAndRotation) {
  struct Case {
    const char* name;
    SceneObject* go;
    Bounds expected;
  };
  auto* box = MakeBox("box", {5, 0, 0}, {2, 1, 1});
  box->Get<BoxCollider>()->SetCenter({0, 1, 0});
  box->transform()->SetLocalScale({1, 3, 1});
  auto* ball = SceneObject::Create("ball");
  ball->transform()->SetLocalScale({1, 2, 3});
  ball->Add<SphereCollider>()->SetCenter({1, 0, 0});
  auto* pill = SceneObject::Create("pill");
  pill->transform()->SetLocalScale({2, 1, 1});
  auto* cap = pill->Add<CapsuleCollider>();
  cap->SetDirection(0);
  cap->SetHeight(3);
  auto* turned = MakeBox("turned", {0, 0, 0}, {4, 1, 1});
  turned->transform()->SetRotation(Quat::Euler(0, 90, 0));
  // Extents are half sizes. Box: centre y is 1 × 3 = 3 and half height 1 × 3 / 2 = 1.5. Ball:
  // radius 0.5 × largest scale 3 = 1.5. Pill: height 3 × 2 along x, half of which is 3. Turned:
  // the length of 4 now lies along z, giving 2.
  const Case cases[] = {
      {"box: centre and size scaled per axis", box, {{5, 3, 0}, {1, 1.5f, 0.5f}}},
      {"sphere: radius by the largest axis", ball, {{1, 0, 0}, {1.5f, 1.5f, 1.5f}}},
      {"capsule: height by its axis", pill, {{0, 0, 0}, {3, 0.5f, 0.5f}}},
      {"box turned 90 degrees", turned, {{0, 0, 0}, {0.5f, 0.5f, 2}}},
  };
  for (const Case& c : cases) {
    const Bounds b = c.go->Get<Collider>()->bounds();
    EXPECT_TRUE(Vec3::Distance(b.center, c.expected.center) < 1e-4f) << c.name << ": " << ToString(b.center);
    EXPECT_TRUE(Vec3::Distance(b.extents, c.expected.extents) < 1e-4f) << c.name << ": " << ToString(b.extents);
  }
  // A scale change reaches the shape at the next step.
  box->transform()->SetLocalScale({1, 1, 1});
  Steps(1);
  EXPECT_TRUE(Vec3::Approximately(box->Get<Collider>()->bounds().extents, {1, 0.5f, 0.5f}));
  box->Get<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(box->Get<Collider>()->bounds().extents, Vec3::zero) << "a disabled collider has no bounds";
}

TEST_F(Lifetime, BadColliderValuesAreRejected) {
  auto* go = SceneObject::Create("shape");
  auto* cap = go->Add<CapsuleCollider>();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  cap->SetRadius(nan);
  cap->SetHeight(std::numeric_limits<float>::infinity());
  cap->SetCenter({0, nan, 0});
  cap->SetDirection(3);
  EXPECT_EQ(Log::Count(LogLevel::Error), 4u);
  EXPECT_TRUE(Log::Contains("direction must be 0 (x), 1 (y) or 2 (z): 3"));
  EXPECT_EQ(cap->shape(), CapsuleCollider().shape()) << "every value kept";
  // Unlike NaN, a finite negative size is not refused but clamped, and the step at the end runs a
  // body with this zero radius.
  cap->SetRadius(-2.f);
  EXPECT_EQ(cap->radius(), 0.f) << "negative sizes are taken as 0";
  auto* rb = AddBody(go);
  rb->SetVelocity({nan, 0, 0});
  rb->SetMass(nan);
  EXPECT_EQ(rb->velocity(), Vec3::zero);
  EXPECT_EQ(rb->mass(), 1.f);
  Steps(1);
}

}  // namespace
