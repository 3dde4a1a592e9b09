// Shortcuts on transforms and rectangles: each moves the property it names (and only that one),
// world versus local space, rotation paths, shakes.
#include <cmath>

#include "tween_fixture.h"

using namespace engine;
using tween_test::TweenFixture;

namespace {

// Steps the engine by hand through transform and rectangle tweens and compares the animated
// property with a value worked out beforehand. SetUp puts the child under a parent at world x 10,
// so world and local results differ, and gives it unequal scales, so a mixed-up axis shows. The
// table test puts these starting values back before each row; the tests after it cover a null
// object, rotations, shakes and a destroyed target. The base SetUp runs first and clears the log,
// which the null test then searches.
class ShortcutTest : public TweenFixture {
 protected:
  void SetUp() override {
    TweenFixture::SetUp();
    parent = SceneObject::Create("parent");
    parent->transform()->SetPosition({10, 0, 0});
    child = SceneObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({1, 2, 3});
    child->transform()->SetLocalScale({1, 2, 3});
    auto* canvas = SceneObject::Create("canvas", nullptr, true);
    rect = SceneObject::Create("rect", canvas->transform(), true)->rectTransform();
    rect->SetAnchoredPosition({4, 8});
    rect->SetSizeDelta({100, 50});
  }

 public:  // read by the case table's functions
  // The case functions reach these through a ShortcutTest&. Each TEST_F body belongs to a derived
  // class, and C++ bars it from protected members through a reference to the base, so they have to
  // be public.
  SceneObject* parent = nullptr;
  SceneObject* child = nullptr;
  RectTransform* rect = nullptr;
};

// One row of the table: make starts the tween and read fetches the property it should move.
// Two-component values are widened with z = 0, so that one comparison serves all rows.
struct VectorCase {
  const char* name;
  std::function<Tween(ShortcutTest&)> make;
  std::function<Vector3(ShortcutTest&)> read;
  Vector3 half;  // expected after half the duration
};

// All three components are compared, so a single-axis row also checks that the other two hold
// still. MoveX to 15 starts at world x 10 + 1 = 11 and must read (13, 2, 3) at half time, which
// relies on the default ease being linear.
TEST_F(ShortcutTest, EachShortcutMovesItsPropertyOnly) {
  // Starting state: child local position (1, 2, 3) under a parent at world (10, 0, 0); local
  // scale (1, 2, 3); anchored position (4, 8); size delta (100, 50). Ends chosen so that half
  // way is easy to state.
  auto local = [](ShortcutTest& f) { return f.child->transform()->localPosition(); };
  auto world = [](ShortcutTest& f) { return f.child->transform()->position(); };
  auto scale = [](ShortcutTest& f) { return f.child->transform()->localScale(); };
  auto anchored = [](ShortcutTest& f) { return Vector3(f.rect->anchoredPosition(), 0); };
  auto size = [](ShortcutTest& f) { return Vector3(f.rect->sizeDelta(), 0); };
  const VectorCase cases[] = {
      {"Move", [](ShortcutTest& f) { return Tweens::Move(f.child->transform(), {13, 4, 5}, 1.f); }, world, {12, 3, 4}},
      {"MoveX", [](ShortcutTest& f) { return Tweens::MoveX(f.child->transform(), 15.f, 1.f); }, world, {13, 2, 3}},
      {"MoveY", [](ShortcutTest& f) { return Tweens::MoveY(f.child->transform(), 4.f, 1.f); }, world, {11, 3, 3}},
      {"MoveZ", [](ShortcutTest& f) { return Tweens::MoveZ(f.child->transform(), 5.f, 1.f); }, world, {11, 2, 4}},
      {"MoveLocal", [](ShortcutTest& f) { return Tweens::MoveLocal(f.child->transform(), {3, 4, 5}, 1.f); }, local, {2, 3, 4}},
      {"MoveLocalX", [](ShortcutTest& f) { return Tweens::MoveLocalX(f.child->transform(), 3.f, 1.f); }, local, {2, 2, 3}},
      {"MoveLocalY", [](ShortcutTest& f) { return Tweens::MoveLocalY(f.child->transform(), 0.f, 1.f); }, local, {1, 1, 3}},
      {"MoveLocalZ", [](ShortcutTest& f) { return Tweens::MoveLocalZ(f.child->transform(), 7.f, 1.f); }, local, {1, 2, 5}},
      {"Scale(vector)", [](ShortcutTest& f) { return Tweens::Scale(f.child->transform(), Vector3(3, 2, 1), 1.f); }, scale, {2, 2, 2}},
      {"Scale(float)", [](ShortcutTest& f) { return Tweens::Scale(f.child->transform(), 3.f, 1.f); }, scale, {2, 2.5f, 3}},
      {"ScaleX", [](ShortcutTest& f) { return Tweens::ScaleX(f.child->transform(), 0.f, 1.f); }, scale, {0.5f, 2, 3}},
      {"ScaleY", [](ShortcutTest& f) { return Tweens::ScaleY(f.child->transform(), 0.f, 1.f); }, scale, {1, 1, 3}},
      {"ScaleZ", [](ShortcutTest& f) { return Tweens::ScaleZ(f.child->transform(), 0.f, 1.f); }, scale, {1, 2, 1.5f}},
      {"MoveAnchored", [](ShortcutTest& f) { return Tweens::MoveAnchored(f.rect, {0, 0}, 1.f); }, anchored, {2, 4, 0}},
      {"MoveAnchoredX", [](ShortcutTest& f) { return Tweens::MoveAnchoredX(f.rect, 0.f, 1.f); }, anchored, {2, 8, 0}},
      {"MoveAnchoredY", [](ShortcutTest& f) { return Tweens::MoveAnchoredY(f.rect, 0.f, 1.f); }, anchored, {4, 4, 0}},
      {"SizeDelta", [](ShortcutTest& f) { return Tweens::SizeDelta(f.rect, {200, 150}, 1.f); }, size, {150, 100, 0}},
      {"RectWidth", [](ShortcutTest& f) { return Tweens::RectWidth(f.rect, 200.f, 1.f); }, size, {150, 50, 0}},
      {"RectHeight", [](ShortcutTest& f) { return Tweens::RectHeight(f.rect, 150.f, 1.f); }, size, {100, 100, 0}},
  };
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Transform* ct = child->transform();
    // The previous row left its property half way, and the expected values hold only from the
    // starting state.
    ct->SetLocalPosition({1, 2, 3});
    ct->SetLocalScale({1, 2, 3});
    rect->SetAnchoredPosition({4, 8});
    rect->SetSizeDelta({100, 50});
    Tween t = c.make(*this);
    EXPECT_TRUE(t.target().IsSet()) << "shortcuts bind the tween to its object";
    Steps(2, 0.25f);
    const Vector3 got = c.read(*this);
    EXPECT_TRUE(Vec3::Approximately(got, c.half)) << ToString(got) << " != " << ToString(c.half);
    // Half a second of the tween is left; alive, it would go on writing during the next row's
    // steps.
    t.Kill();
  }
}

TEST_F(ShortcutTest, NullObjectsGiveAnErrorAndAnEmptyHandle) {
  Tween t = Tweens::MoveX(nullptr, 1.f, 1.f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(Log::Contains("MoveX needs an object to animate"));
  t.Ease(Ease::OutBack).OnComplete([] {});  // harmless on the empty handle
}

// From 350 to 30 the plain difference is -320, which would pass 190 at half time; the short way is
// +40 and passes 370, the same orientation as 10. Only the halfway check tells the two apart,
// since both end at 30.
TEST_F(ShortcutTest, EulerRotationTakesTheShortWayRoundEachAxis) {
  Transform* t = child->transform();
  t->SetLocalEulerAngles({0, 350, 0});
  Tweens::RotateLocal(t, Vector3(0, 30, 0), 1.f);
  Steps(2, 0.25f);  // half of +40 degrees through 360
  EXPECT_NEAR(Quat::Angle(t->localRotation(), Quat::Euler(0, 10, 0)), 0.f, 0.05f);
  Steps(2, 0.25f);
  EXPECT_NEAR(Quat::Angle(t->localRotation(), Quat::Euler(0, 30, 0)), 0.f, 0.05f);
}

TEST_F(ShortcutTest, WorldRotationIsReachedUnderARotatedParent) {
  // With the parent turned, world and local rotation differ: a goal written as the local rotation
  // would end 90 degrees off.
  parent->transform()->SetRotation(Quat::Euler(0, 90, 0));
  Transform* t = child->transform();
  const Quaternion goal = Quat::Euler(30, 45, 0);
  Tweens::Rotate(t, goal, 0.5f);
  engine.Step(0.25f);
  const float halfway = Quat::Angle(t->rotation(), goal);
  EXPECT_NEAR(halfway, Quat::Angle(Quat::Euler(0, 90, 0), goal) / 2.f, 0.1f) << "slerp: half the angle at half time";
  engine.Step(0.25f);
  EXPECT_NEAR(Quat::Angle(t->rotation(), goal), 0.f, 0.05f);
}

TEST_F(ShortcutTest, QuaternionIncrementalLoopsKeepTurning) {
  Transform* t = child->transform();
  t->SetLocalRotation(Quat::identity);
  // Each incremental cycle goes on from the end of the last: 60, 120, then half of the third 60
  // gives 150. Restarting cycles would show 30 here.
  Tweens::RotateLocal(t, Quat::Euler(0, 60, 0), 1.f).Loops(3, LoopKind::Incremental);
  Steps(10, 0.25f);  // 2.5 cycles: 150 degrees
  EXPECT_NEAR(Quat::Angle(t->localRotation(), Quat::Euler(0, 150, 0)), 0.f, 0.05f);
}

TEST_F(ShortcutTest, ShakeStaysWithinItsStrengthAndEndsWhereItStarted) {
  Transform* t = child->transform();
  const Vector3 start = t->localPosition();
  const Vector3 strength(2, 1, 0);
  Tween s = Tweens::ShakePosition(t, 1.f, strength, 20, 90.f);
  float furthest = 0.f;
  bool moved = false;
  // 59 frames stop just short of the full second, so each sample falls within the shake; the two
  // frames after the loop carry it past its end despite rounding.
  for (int i = 0; i < 59; ++i) {
    engine.Step(1.f / 60.f);
    const Vector3 d = t->localPosition() - start;
    EXPECT_LE(std::abs(d.x), strength.x + 1e-4f);
    EXPECT_LE(std::abs(d.y), strength.y + 1e-4f);
    EXPECT_NEAR(d.z, 0.f, 1e-5f) << "no strength, no motion on z";
    furthest = std::max(furthest, Vec3::Magnitude(d));
    // A shake that did nothing would meet all the bounds above, so some visible motion is required
    // too.
    moved = moved || Vec3::Magnitude(d) > 0.1f;
  }
  EXPECT_TRUE(moved);
  Steps(2, 1.f / 60.f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(Vec3::Approximately(t->localPosition(), start));
}

TEST_F(ShortcutTest, ShakeWithSnappingWritesWholeNumbersAndRepeatsForTheSameSeed) {
  // Seeds the generator and puts the child back at the origin before each run, so that runs differ
  // only by their seed.
  auto run = [&](std::uint64_t seed) {
    Random::InitState(seed);
    Transform* t = child->transform();
    t->SetLocalPosition({0, 0, 0});
    Tweens::ShakePosition(t, 0.5f, 5.f, 10, 90.f, true, false);
    std::vector<Vector3> path;
    for (int i = 0; i < 10; ++i) {
      engine.Step(0.05f);
      const Vector3 p = t->localPosition();
      EXPECT_EQ(p.x, std::round(p.x));
      EXPECT_EQ(p.y, std::round(p.y));
      EXPECT_EQ(p.z, std::round(p.z));
      path.push_back(p);
    }
    return path;
  };
  // Equal seeds must give the same path, and a different one another path, or the seed would have
  // no effect.
  const auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ShortcutTest, KillingTheShakenObjectEndsTheShake) {
  int killed = 0;
  Tweens::ShakePosition(child->transform(), 1.f).OnKill([&] { ++killed; });
  engine.Step(0.1f);
  // The tween is bound to the child, so this also checks that destruction through the parent
  // reaches it.
  Object::Destroy(parent);  // the child goes with it at the end of the frame
  Steps(2, 0.1f);
  EXPECT_EQ(killed, 1);
}

}  // namespace
