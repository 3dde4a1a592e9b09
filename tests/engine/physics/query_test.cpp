// Scene queries: box casts (every hit, in distance order, layer masks, start overlaps), ray casts,
// overlap tests, trigger handling, when queries see moved or newly enabled colliders, bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "physics_fixture.h"

using namespace physics_test;

namespace {

class Queries : public PhysicsFixture {};

// Keeps the order of the hits, so comparing the names also checks the sorting.
std::vector<std::string> Names(const std::vector<CastHit>& hits) {
  std::vector<std::string> n;
  for (const auto& h : hits) n.push_back(h.collider->sceneObject()->name());
  return n;
}
// The same for overlap results, which are plain colliders without a distance.
std::vector<std::string> Names(const std::vector<Collider*>& cs) {
  std::vector<std::string> n;
  for (auto* c : cs) n.push_back(c->sceneObject()->name());
  return n;
}

TEST_F(Queries, BoxCastAllReturnsEveryHitOnTheMaskedLayersNearestFirst) {
  const int cars = 8, walls = 9;
  // Along +z from z = -5: "far" (created first) and "near" on the cast layer, "wall" on another
  // layer between them, "aside" on the cast layer but off the path.
  MakeBox("far", {0, 0.5f, 6}, {1, 1, 1}, false, cars);
  MakeBox("wall", {0, 0.5f, 4}, {3, 3, 0.2f}, false, walls);
  // Shifted by 0.3 it spans x from -0.2 to 0.8 and still meets the cast box, which covers -0.4 to
  // 0.4; "aside" begins at x = 2.5 and is missed.
  MakeBox("near", {0.3f, 0.5f, 2}, {1, 1, 1}, false, cars);
  MakeBox("aside", {3, 0.5f, 3}, {1, 1, 1}, false, cars);
  Steps(1);
  const Vector3 origin{0, 0.5f, -5}, half{0.4f, 0.4f, 0.4f};
  const auto hits = Physics::BoxCastAll(origin, half, Vec3::forward, Quat::identity, 20.f, 1u << cars);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"near", "far"}));
  // Distance to first contact: the cast box's front face meets the box's back face.
  EXPECT_NEAR(hits[0].distance, (2.f - 0.5f) - 0.4f - origin.z, 0.01f);
  // Worked out: 5.5 - 0.4 + 5 = 10.1 for the far box, against 6.1 for the near one. Distance is
  // how far the cast box's centre travels, not the gap measured from its front face.
  EXPECT_NEAR(hits[1].distance, (6.f - 0.5f) - 0.4f - origin.z, 0.01f);
  for (const auto& h : hits) {
    EXPECT_TRUE(Vec3::Approximately(h.normal, Vec3::back)) << ToString(h.normal);
    // The contact point lies on the target's near face, half a unit before its centre.
    EXPECT_NEAR(h.point.z, h.collider->transform()->position().z - 0.5f, 0.01f) << "on the hit face";
  }
  // The same cast against both layers sees the wall between them.
  const auto all = Physics::BoxCastAll(origin, half, Vec3::forward, Quat::identity, 20.f, (1u << cars) | (1u << walls));
  // The wall's near face is at z = 3.9, between 1.5 for "near" and 5.5 for "far".
  EXPECT_EQ(Names(all), (std::vector<std::string>{"near", "wall", "far"}));
  // A shorter cast stops short of the far box; the first hit alone comes from BoxCast.
  EXPECT_EQ(Names(Physics::BoxCastAll(origin, half, Vec3::forward, Quat::identity, 8.f, 1u << cars)),
            (std::vector<std::string>{"near"}));
  CastHit first;
  ASSERT_TRUE(Physics::BoxCast(origin, half, Vec3::forward, first, Quat::identity, 20.f, 1u << cars));
  EXPECT_EQ(first.collider->sceneObject()->name(), "near");
  // The single cast must agree with the first entry of the full list, so both have to choose the
  // nearest hit in the same way.
  EXPECT_FLOAT_EQ(first.distance, hits[0].distance);
}

TEST_F(Queries, BoxCastReportsCollidersOverlappingItsStartAtDistanceZero) {
  // Spans z from -0.2 to 0.8, so it overlaps the cast box, which starts out covering -0.5 to 0.5.
  // The box ahead begins at 4.5 and needs a real sweep.
  MakeBox("inside", {0, 0, 0.3f}, {1, 1, 1});
  MakeBox("ahead", {0, 0, 5}, {1, 1, 1});
  Steps(1);
  struct Case {
    const char* name;
    Vector3 direction;
    float distance;
    std::vector<std::string> expected;
  };
  // A start overlap is reported whatever the direction or length, even when the cast does not move
  // or points away. The box ahead appears only when the sweep gets there.
  const Case cases[] = {
      {"sweep", Vec3::forward, 10.f, {"inside", "ahead"}},
      {"zero distance", Vec3::forward, 0.f, {"inside"}},
      {"zero direction", Vec3::zero, 10.f, {"inside"}},
      {"away from the box ahead", Vec3::back, 10.f, {"inside"}},
      {"unbounded", Vec3::forward, Physics::kInfinity, {"inside", "ahead"}},
  };
  for (const Case& c : cases) {
    const auto hits = Physics::BoxCastAll({0, 0, 0}, {0.5f, 0.5f, 0.5f}, c.direction, Quat::identity, c.distance);
    EXPECT_EQ(Names(hits), c.expected) << c.name;
    // Guards the hits[0] reads below, which would be out of range on an empty result.
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].distance, 0.f) << c.name;
    // With the shapes already overlapping there is no contact face to take a normal from, so the
    // reversed cast direction stands in for it.
    EXPECT_EQ(hits[0].normal, -Vec3::Normalized(c.direction)) << c.name;
  }
}

TEST_F(Queries, BoxCastHitsRoundShapesAtFirstContact) {
  auto* ball = SceneObject::Create("ball");
  ball->transform()->SetPosition({0, 0, 4});
  ball->Add<SphereCollider>();
  // Feet at y = -1 put the capsule's centre at y = 0, level with the cast. Gravity is off so that
  // the step before the query does not move it.
  auto* pill = MakeCapsule("pill", {0.2f, -1, 8}, false);  // a body's capsule, axis y
  (void)pill;
  Steps(1);
  const auto hits = Physics::BoxCastAll({0, 0, 0}, Vector3(0.4f), Vec3::forward, Quat::identity, 20.f);
  ASSERT_EQ(Names(hits), (std::vector<std::string>{"ball", "pill"}));
  EXPECT_NEAR(hits[0].distance, 4.f - 0.5f - 0.4f, 0.01f);
  // The 0.2 sideways offset does not change the distance: the cast box's flat front, 0.4 wide to
  // each side, still meets the foremost point of the capsule at z = 7.5.
  EXPECT_NEAR(hits[1].distance, 8.f - 0.5f - 0.4f, 0.01f);
  for (const auto& h : hits) {
    EXPECT_NEAR(h.normal.z, -1.f, 0.01f) << ToString(h.normal);
    // The front face is 0.4 ahead of the cast box's centre, so the contact lies at the travelled
    // distance plus 0.4.
    EXPECT_NEAR(h.point.z, h.distance + 0.4f, 0.02f) << "where the box's front face meets the shape";
  }
}

TEST_F(Queries, RotatedCastBoxAndTargetsUseTheirOrientation) {
  // A long thin cast box turned 90° about y spans x; it only reaches the side box when turned.
  MakeBox("side", {2, 0, 4}, {1, 1, 1});
  auto* tilted = MakeBox("tilted", {-5.5f, 0, 4}, {1, 1, 6});  // long along its own z ...
  // Turned, it covers x from -8.5 to -2.5, within reach of a cast box that extends to -3. Unturned
  // it would start at x = -5 and be missed, so the hit proves that the target's rotation is used.
  tilted->transform()->SetRotation(Quat::Euler(0, 90, 0));  // ... which now lies along x
  Steps(1);
  const Vector3 half{0.1f, 0.1f, 3.f};
  // Unturned, the cast box covers x from -0.1 to 0.1 and slides between the two targets.
  EXPECT_EQ(Names(Physics::BoxCastAll({0, 0, 0}, half, Vec3::forward, Quat::identity, 10.f)), std::vector<std::string>{});
  // Both near faces are at z = 3.5, so both distances are 3.5 - 0.1 = 3.4; the expected order of
  // this tie is the order of creation.
  EXPECT_EQ(Names(Physics::BoxCastAll({0, 0, 0}, half, Vec3::forward, Quat::Euler(0, 90, 0), 10.f)),
            (std::vector<std::string>{"side", "tilted"}));
}

TEST_F(Queries, RaycastFindsTheNearestAndRaycastAllFindsEveryColliderOnTheRay) {
  MakeBox("box", {0, 0, 3}, {1, 1, 1});
  auto* ball = SceneObject::Create("ball");
  ball->transform()->SetPosition({0, 0, 6});
  ball->Add<SphereCollider>()->SetRadius(1.f);
  auto* pill = SceneObject::Create("pill");
  pill->transform()->SetPosition({0, 0, 9});
  pill->Add<CapsuleCollider>()->SetDirection(0);
  Steps(1);
  CastHit hit;
  // The direction has length 2, yet the distance is expected in world units: 2.5 and not 1.25. The
  // ray must normalise it first.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
  EXPECT_EQ(hit.collider->sceneObject()->name(), "box");
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_TRUE(Vec3::Approximately(hit.point, {0, 0, 2.5f}));
  EXPECT_TRUE(Vec3::Approximately(hit.normal, Vec3::back));
  const auto all = Physics::RaycastAll({0, 0, 0}, Vec3::forward);
  ASSERT_EQ(Names(all), (std::vector<std::string>{"box", "ball", "pill"}));
  EXPECT_NEAR(all[1].distance, 5.f, 1e-3f);
  // The capsule lies along x, so the ray meets its side: 9 - 0.5 = 8.5. The ball, with radius 1,
  // is met at 6 - 1 = 5.
  EXPECT_NEAR(all[2].distance, 8.5f, 1e-3f);
  // A limit of 5.5 still includes the ball at 5 and drops the capsule at 8.5.
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, Vec3::forward, 5.5f)), (std::vector<std::string>{"box", "ball"}));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::back));
  // A ray without a direction finds nothing, whereas a box cast without one still reports what it
  // overlaps.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::zero));
  // Starting inside a collider: that collider is not hit.
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 6}, Vec3::forward)), (std::vector<std::string>{"pill"}));
  // This differs from box casts, which report a collider around their start at distance 0.
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 3}, Vec3::forward)), (std::vector<std::string>{"ball", "pill"}));
}

TEST_F(Queries, TriggersAreHitAsTheQueryAsks) {
  MakeBox("zone", {0, 0, 3}, {1, 1, 1}, true);
  MakeBox("solid", {0, 0, 6}, {1, 1, 1});
  Steps(1);
  // The global switch decides only under UseGlobal. The last two rows set it to the opposite of
  // what the query asks, so a query that consulted it would fail.
  struct Case {
    QueryTriggerInteraction q;
    bool global;
    std::vector<std::string> expected;
  };
  const std::vector<std::string> withZone = {"zone", "solid"}, without = {"solid"};
  const Case cases[] = {
      {QueryTriggerInteraction::UseGlobal, true, withZone}, {QueryTriggerInteraction::UseGlobal, false, without},
      {QueryTriggerInteraction::Ignore, true, without},     {QueryTriggerInteraction::Collide, false, withZone},
  };
  for (const Case& c : cases) {
    Physics::SetQueriesHitTriggers(c.global);
    const auto mask = Physics::kDefaultRaycastLayers;
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, Vec3::forward, 20.f, mask, c.q)), c.expected);
    EXPECT_EQ(Names(Physics::BoxCastAll({0, 0, 0}, Vector3(0.2f), Vec3::forward, Quat::identity, 20.f, mask, c.q)),
              c.expected);
    // The box reaches from z = 2.5 to 6.5 and touches both objects, so a missing zone can only
    // come from the trigger rule.
    EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 4.5f}, {0.2f, 0.2f, 2.f}, Quat::identity, Physics::kAllLayers, c.q)),
              c.expected);
  }
}

TEST_F(Queries, OverlapTestsFindTouchingCollidersInCreationOrder) {
  // "b" is created before "a" and both are equally far away, so sorting by name would give a
  // different result.
  MakeBox("b", {2, 0, 0}, {1, 1, 1});
  MakeBox("a", {-2, 0, 0}, {1, 1, 1});
  auto* ball = SceneObject::Create("ball");
  ball->transform()->SetPosition({0, 3, 0});
  ball->Add<SphereCollider>();
  Steps(1);
  EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {2, 0.5f, 0.5f})), (std::vector<std::string>{"b", "a"}));
  // The boxes begin at x = 1.5 and -1.5, just outside a half width of 1.4.
  EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {1.4f, 0.5f, 0.5f})), std::vector<std::string>{});
  EXPECT_EQ(Names(Physics::OverlapBox({0, 0, 0}, {2, 0.1f, 0.1f}, Quat::Euler(0, 90, 0))), std::vector<std::string>{})
      << "turned to lie along z";
  // The ball's lowest point is y = 2.5. A sphere of radius 0.5 at 2.1 reaches up to 2.6 and
  // touches it, while at 1.9 it ends at 2.4.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 2.1f, 0}, 0.5f)), (std::vector<std::string>{"ball"}));
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 1.9f, 0}, 0.5f)), std::vector<std::string>{});
  // This sphere is large enough to touch both boxes, but they are on layer 0 and the mask admits
  // layer 3.
  EXPECT_EQ(Names(Physics::OverlapSphere({0, 0, 0}, 2.5f, 1u << 3)), std::vector<std::string>{}) << "layer mask";
}

TEST_F(Queries, ColliderMovedByItsTransformIsFoundAtItsNewPlace) {
  auto* parent = SceneObject::Create("parent");
  auto* box = MakeBox("box", {0, 0, 0}, {1, 1, 1});
  box->transform()->SetParent(parent->transform());
  Steps(1);
  // Drops a ray from y = 5 at the given x with z = 0, so a hit tells whether a box is standing
  // there.
  auto hitsAt = [](float x) { return Physics::Raycast({x, 5, 0}, Vec3::down, 10.f); };
  ASSERT_TRUE(hitsAt(0));
  // Moving the object: seen from the next physics step on.
  box->transform()->SetPosition({4, 0, 0});
  EXPECT_TRUE(hitsAt(0)) << "not yet: queries see the last step's placement";
  Steps(1);
  EXPECT_FALSE(hitsAt(0));
  EXPECT_TRUE(hitsAt(4));
  // Moving the parent moves the collider too.
  parent->transform()->SetPosition({0, 0, 3});
  Steps(1);
  // The box was at (4, 0, 0) and follows its parent by 3 along z, so the ray starts above (4, 0,
  // 3). Its own SetPosition is not called again.
  EXPECT_TRUE(Physics::Raycast({4, 5, 3}, Vec3::down, 10.f));
  // SyncTransforms, or autoSyncTransforms, makes a move visible at once.
  box->transform()->SetPosition({-4, 0, 0});
  Physics::SyncTransforms();
  // SetPosition takes a world position, so the box is back at z = 0, where the probe looks,
  // although its parent still stands at z = 3.
  EXPECT_TRUE(hitsAt(-4));
  Physics::SetAutoSyncTransforms(true);
  box->transform()->SetPosition({8, 0, 0});
  // Neither a step nor a sync call comes between the move and this query, so the query has to pick
  // up the new placement by itself.
  EXPECT_TRUE(hitsAt(8));
  EXPECT_FALSE(hitsAt(-4));
}

TEST_F(Queries, EnabledCollidersAreSeenAtOnceAndDisabledOnesLeaveAtOnce) {
  auto* box = MakeBox("box", {0, 0, 3}, {1, 1, 1});
  // Adding a collider is visible without a step, in contrast to moving one, which waits for a step
  // or a sync.
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward)) << "before any step";
  box->Get<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward));
  box->Get<BoxCollider>()->SetEnabled(true);
  // Resized after it was enabled again and with no step before the query: the box now spans z from
  // 1 to 5, so the ray meets it at 1 instead of 2.5.
  box->Get<BoxCollider>()->SetSize({1, 1, 4});
  CastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward, hit));
  EXPECT_NEAR(hit.distance, 1.f, 1e-3f) << "the new size is used";
  // Deactivating the object must have the same immediate effect as disabling its collider.
  box->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward));
}

TEST_F(Queries, BodyCollidersAreFoundWhereTheBodyMoved) {
  MakeGround();
  auto* ball = SceneObject::Create("ball");
  ball->transform()->SetPosition({0, 4, 0});
  // Offset by half a unit, the ball rests on its object's origin and its top is 1 unit above it,
  // which is the + 1 in the comparison below.
  ball->Add<SphereCollider>()->SetCenter({0, 0.5f, 0});
  AddBody(ball)->SetFreezeRotation(true);
  // 15 steps are 0.3 seconds, so the ball is still falling when it is queried. A query using the
  // old placement, or one that lags behind the transform, would miss the tolerance.
  Steps(15);
  CastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit));
  EXPECT_EQ(hit.collider->sceneObject()->name(), "ball");
  // The ray starts at y = 10 and points down, so 10 minus the distance is the height of the hit.
  EXPECT_NEAR(10.f - hit.distance, ball->transform()->position().y + 1.f, 1e-3f);
  EXPECT_EQ(hit.rigidbody(), ball->Get<Rigidbody>());
}

TEST_F(Queries, BadArgumentsAreLoggedAndFindNothing) {
  MakeBox("box", {0, 0, 0}, {1, 1, 1});
  Steps(1);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    // Wrapped in a function so that nothing runs while the table is built; the log can then be
    // cleared before each query.
    std::function<std::size_t()> query;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"box cast NaN centre", [&] { return Physics::BoxCastAll({nan, 0, -3}, Vector3(0.5f), Vec3::forward).size(); },
       "must be finite"},
      {"box cast negative half extents",
       [&] { return Physics::BoxCastAll({0, 0, -3}, {0.5f, -1, 0.5f}, Vec3::forward).size(); }, "must not be negative"},
      {"box cast infinite direction", [&] { return Physics::BoxCastAll({0, 0, -3}, Vector3(0.5f), {0, 0, inf}).size(); },
       "must be finite"},
      {"box cast zero orientation",
       [&] { return Physics::BoxCastAll({0, 0, -3}, Vector3(0.5f), Vec3::forward, Quaternion(0, 0, 0, 0)).size(); },
       "zero quaternion"},
      {"ray NaN origin", [&] { return Physics::RaycastAll({0, nan, -3}, Vec3::forward).size(); }, "must be finite"},
      {"ray NaN distance", [&] { return Physics::RaycastAll({0, 0, -3}, Vec3::forward, nan).size(); }, "must be finite"},
      {"overlap box NaN extents", [&] { return Physics::OverlapBox({0, 0, 0}, {nan, 1, 1}).size(); }, "must be finite"},
      {"overlap sphere negative radius", [&] { return Physics::OverlapSphere({0, 0, 0}, -1.f).size(); }, "radius"},
  };
  for (const Case& c : cases) {
    Log::Clear();
    EXPECT_EQ(c.query(), 0u) << c.name;
    // Finding nothing is not enough, since a miss looks the same; exactly one error with the
    // expected text shows that the argument was refused.
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u) << c.name;
    EXPECT_TRUE(Log::Contains(c.message)) << c.name;
  }
  Log::Clear();
  // The same cast with valid values does hit the box, so the empty results above came from the bad
  // arguments and not from the scene.
  EXPECT_EQ(Physics::BoxCastAll({0, 0, -3}, Vector3(0.5f), Vec3::forward).size(), 1u) << "a good query still works";
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST(QueriesWithoutWorld, FindNothingAndCreateNoWorld) {
  Engine engine;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward));
  EXPECT_TRUE(Physics::BoxCastAll({0, 0, 0}, Vector3(1), Vec3::forward).empty());
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1).empty());
  // Looked up after the queries, so a world created by one of them as a side effect would be found
  // here.
  EXPECT_EQ(engine.FindSystem<PhysicsWorld>(), nullptr);
}

}  // namespace
