// Great-circle paths, segment intersection and the shortest-path table.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "core/utils/balistic_helper.h"
#include "core/utils/floyd_warshall.h"
#include "core/utils/math2d.h"
#include "core/utils/spherical_helper.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"

using namespace engine;
using Corvo::Utils::BalisticHelper;
using Corvo::Utils::FloydWarshall;
using Corvo::Utils::Math2D;
using Corvo::Utils::SphericalHelper;

namespace {

// The arc is a quarter of a circle of radius 10, about 15.71 long. Steps may not exceed the
// resolution of 1, so it is divided into 16 equal parts of about 0.98, which takes 17 points
// including both ends.
TEST(SphericalHelper, QuarterArcAtResolutionOneHasSeventeenPointsOnTheSphere) {
  const Vector3 a(10, 0, 0), b(0, 10, 0);
  EXPECT_NEAR(SphericalHelper::CalculateDistanceBetweenPointsOnSphere(a, b), 5.f * engine::kPi, 1e-3f);
  const auto path = SphericalHelper::CalculatePath(a, b, 1.f);
  ASSERT_EQ(path.size(), 17u);
  EXPECT_TRUE(Vec3::Approximately(path.front(), a));
  EXPECT_TRUE(Vec3::Approximately(path.back(), b));
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Interpolating along the straight chord would cut inside the sphere; the middle point would
    // then lie at about 7.07 from the centre instead of 10.
    EXPECT_NEAR(Vec3::Magnitude(path[i]), 10.f, 1e-4f) << i;
    if (i > 0) {
      const float step = SphericalHelper::CalculateDistanceBetweenPointsOnSphere(path[i - 1], path[i], 10.f);
      EXPECT_LE(step, 1.f + 1e-4f) << i;
      EXPECT_NEAR(step, 5.f * engine::kPi / 16.f, 1e-3f) << i;
    }
  }
}

TEST(SphericalHelper, DegenerateInputs) {
  // Same direction: no arc, one point instead of a 0/0 fraction.
  const auto same = SphericalHelper::CalculatePath(Vector3(0, 3, 0), Vector3(0, 3, 0), 0.5f);
  ASSERT_EQ(same.size(), 1u);
  EXPECT_TRUE(Vec3::Approximately(same[0], Vector3(0, 3, 0)));
  // Rounding can push the cosine of two equal directions slightly above 1, where acos gives NaN.
  // The distance has to stay a number even then.
  EXPECT_FALSE(std::isnan(SphericalHelper::CalculateDistanceBetweenPointsOnSphere(Vector3(0, 3, 0), Vector3(0, 3, 0))));
  // A resolution of 0 would ask for an endless number of steps, so it is refused with an
  // exception.
  EXPECT_THROW((void)SphericalHelper::CalculatePath(Vector3(1, 0, 0), Vector3(0, 1, 0), 0.f), std::invalid_argument);
  // The radius is the farther point's distance: (0, 2, 0) seen on a sphere of 4.
  EXPECT_NEAR(SphericalHelper::CalculateDistanceBetweenPointsOnSphere(Vector3(4, 0, 0), Vector3(0, 2, 0)),
              4.f * std::acos(0.f), 1e-4f);
}

// The two helpers must be inverses: the velocity found for a flight time has to lead back to the
// target after that time. The second gravity has x and z parts, so code that used only y would
// miss.
TEST(BalisticHelper, VelocityThenPositionReturnsTheTarget) {
  Engine engine;
  for (const Vector3 g : {Vector3(0, -9.81f, 0), Vector3(1, -3, 2)}) {
    Physics::SetGravity(g);
    const Vector3 from(1, 2, 3), to(-4, 0.5f, 10);
    for (float time : {0.25f, 1.f, 3.f}) {
      const Vector3 v = BalisticHelper::CalculateVelocity(from, to, time);
      EXPECT_LT(Vec3::Distance(BalisticHelper::CalculatePosition(from, v, time), to), 1e-4f) << time;
      // Gravity bends it: halfway is not the midpoint unless g is 0.
      const Vector3 half = BalisticHelper::CalculatePosition(from, v, time / 2);
      // Halfway through the flight the point is off the straight midpoint by -g * time² / 8. With
      // g = -9.81 and 1 s that is about 1.23 above it.
      EXPECT_LT(Vec3::Distance(half, (from + to) * 0.5f - g * (time * time / 8.f)), 1e-4f) << time;
    }
  }
  // The velocity is a distance divided by the time, so a time of 0 has no answer and throws.
  EXPECT_THROW((void)BalisticHelper::CalculateVelocity(Vec3::zero, Vec3::one, 0.f), std::invalid_argument);
}

TEST(BalisticHelper, PathSamplesEveryStepAndEndsAtTheTime) {
  Engine engine;
  const Vector3 from(0, 1, 0), v(2, 5, 0);
  struct Case {
    float time, step;
    std::vector<float> at;
  };
  // The end time is included exactly once. A step of 0.25 lands on 1 and gives 5 points without a
  // duplicate; a step of 0.3 stops at 0.9 and needs an extra shorter step to 1; a time of 0 leaves
  // just the start.
  const Case cases[] = {{1.f, 0.25f, {0, 0.25f, 0.5f, 0.75f, 1}},
                        {1.f, 0.3f, {0, 0.3f, 0.6f, 0.9f, 1}},
                        {0.f, 0.1f, {0}}};
  std::vector<Vector3> points{Vector3(9, 9, 9)};  // cleared first
  for (const Case& c : cases) {
    BalisticHelper::CalculatePathByVelocity(points, from, v, c.time, c.step);
    ASSERT_EQ(points.size(), c.at.size()) << c.time << "/" << c.step;
    for (std::size_t i = 0; i < points.size(); ++i)
      EXPECT_TRUE(Vec3::Approximately(points[i], BalisticHelper::CalculatePosition(from, v, c.at[i]))) << i;
  }
  EXPECT_THROW(BalisticHelper::CalculatePathByVelocity(points, from, v, 1.f, 0.f), std::invalid_argument);
}

// Touching counts as meeting, whether at end points or in the middle of a segment. Parallel
// segments never meet, even when they overlap or are identical, as they have no single crossing
// point. In the second "beyond" case the lines cross at (1.5, 1.5), which is on the first segment
// but past the end of the second.
TEST(Math2D, SegmentIntersectionCases) {
  struct Case {
    const char* name;
    Vector2 p1, p2, p3, p4;
    bool meets;
    Vector2 at;
  };
  const Case cases[] = {
      {"crossing diagonals", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true, {1, 1}},
      {"touching at end points", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true, {1, 1}},
      {"T touching the middle", {0, 0}, {2, 0}, {1, 0}, {1, 5}, true, {1, 0}},
      {"lines cross beyond the first segment", {0, 0}, {1, 1}, {3, 0}, {0, 3}, false, {0, 0}},
      {"lines cross beyond the second segment", {0, 0}, {4, 4}, {3, 0}, {2.5f, 0.5f}, false, {0, 0}},
      {"parallel apart", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, {0, 0}},
      {"collinear overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, {0, 0}},
      {"identical", {0, 0}, {2, 2}, {0, 0}, {2, 2}, false, {0, 0}},
  };
  for (const Case& c : cases) {
    // The start value appears in none of the expected results, so it shows that hit is written on
    // a miss too, where it becomes (0, 0).
    Vector2 hit(-7, -7);
    EXPECT_EQ(Math2D::LineSegmentsIntersection(c.p1, c.p2, c.p3, c.p4, hit), c.meets) << c.name;
    EXPECT_TRUE(Vec2::Approximately(hit, c.at)) << c.name << " " << ToString(hit);
  }
}

constexpr int INF = FloydWarshall::Infinity;

// Rows are sources and columns are targets: 0 to 1 costs 4 and 1 to 2 costs 3. No edge leads back,
// so 2 reaches nothing but itself.
FloydWarshall::Matrix Chain() { return {{0, 4, INF}, {INF, 0, 3}, {INF, INF, 0}}; }

TEST(FloydWarshall, ThreeVertexChain) {
  FloydWarshall fw(3);
  fw.Calculate(Chain());
  EXPECT_EQ(fw.GetVerticesCount(), 3);
  // The route through vertex 1 costs 4 + 3 = 7, replacing the infinite direct entry.
  EXPECT_EQ(fw.GetDistance(0, 2), 7);
  EXPECT_EQ(fw.GetPath(0, 2), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(fw.GetDistance(2, 0), INF);
  // An entry of -1 marks a pair without a route, and GetPath turns it into an empty list. The
  // diagonal holds 0 instead, and the path from a vertex to itself is that single vertex.
  EXPECT_EQ(fw.path()[2][0], -1);
  EXPECT_EQ(fw.path()[1][1], 0);
  EXPECT_EQ(fw.GetPath(2, 0), std::vector<int>{});
  EXPECT_EQ(fw.GetPath(1, 1), std::vector<int>{1});
}

TEST(FloydWarshall, PrefersTheShorterDetourAndRejectsBadInput) {
  // 0 -> 3 directly costs 10; 0 -> 1 -> 2 -> 3 costs 3.
  FloydWarshall fw(4);
  fw.Calculate({{0, 1, INF, 10}, {INF, 0, 1, INF}, {INF, INF, 0, 1}, {INF, INF, INF, 0}});
  EXPECT_EQ(fw.GetDistance(0, 3), 3);
  EXPECT_EQ(fw.GetPath(0, 3), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(fw.GetPath(1, 3), (std::vector<int>{1, 2, 3}));
  // The matrix must match the size given to the constructor; a 3 x 3 chain in a table for 4
  // vertices is refused.
  EXPECT_THROW(fw.Calculate(Chain()), std::invalid_argument);
  EXPECT_THROW((void)fw.GetDistance(0, 4), std::out_of_range);
  EXPECT_THROW((void)fw.GetPath(-1, 0), std::out_of_range);
}

// Has no behaviour of its own; it exists because a routine needs a component to run on.
class Host : public Behaviour {};

TEST(FloydWarshall, RoutineSpreadsCellsOverFramesAndMatchesTheDirectResult) {
  Engine engine;
  auto* host = SceneObject::Create("host")->Add<Host>();
  const FloydWarshall::Matrix adj = {{0, 2, INF, 9}, {INF, 0, 3, INF}, {1, INF, 0, 4}, {INF, INF, INF, 0}};
  FloydWarshall direct(4);
  direct.Calculate(adj);

  // 16 copies and 64 relaxation steps at 10 per frame: 8 waits before completion.
  FloydWarshall fw(4);
  int completions = 0;
  host->StartRoutine(fw.CalculateRoutine(adj, 10, [&] { ++completions; }));
  // The completion callback waits behind the eighth pause, so the first seven frames must not
  // trigger it. A call in this loop would mean that the budget of 10 steps per frame was exceeded.
  for (int frame = 1; frame <= 7; ++frame) {
    engine.Step(0.016f);
    EXPECT_EQ(completions, 0) << "frame " << frame;
  }
  engine.Step(0.016f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(fw.cost(), direct.cost());
  EXPECT_EQ(fw.path(), direct.path());
  // One more frame shows that the callback fires once and is not repeated after completion.
  engine.Step(0.016f);
  EXPECT_EQ(completions, 1);
}

TEST(FloydWarshall, RoutineValidatesBeforeStartingAndOutlivesItsTable) {
  Engine engine;
  auto* host = SceneObject::Create("host")->Add<Host>();
  FloydWarshall fw(3);
  // Bad arguments throw from the call itself, before a routine is handed to the host: a budget of
  // 0 per frame, an empty callback, and a matrix of the wrong size.
  EXPECT_THROW((void)fw.CalculateRoutine(Chain(), 0, [] {}), std::invalid_argument);
  EXPECT_THROW((void)fw.CalculateRoutine(Chain(), 5, {}), std::invalid_argument);
  EXPECT_THROW((void)fw.CalculateRoutine({{0}}, 5, [] {}), std::invalid_argument);

  bool done = false;
  {
    FloydWarshall local(3);
    host->StartRoutine(local.CalculateRoutine(Chain(), 2, [&] { done = true; }));
  }  // the table is gone; the routine keeps its own state alive
  // Three vertices need 9 copies and 27 relaxation steps, 36 in all. At 2 per frame that is about
  // 18 frames, so 40 leave plenty of room.
  engine.Run(40, 0.016f);
  EXPECT_TRUE(done);
}

}  // namespace
