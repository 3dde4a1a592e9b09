// Debug lines and gizmos: the engine buffer's lifetime rules and what the drawers put in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/utils/debug_drawer.h"
#include "core/utils/gizmos_drawer.h"
#include "engine/debug/debug_draw.h"
#include "engine/engine.h"

using namespace engine;
using Corvo::Utils::DebugDrawer;
using Corvo::Utils::GizmosDrawer;

namespace {

class DebugDrawing : public ::testing::Test {
 protected:
  // Looks up the current buffer on each call and returns the live vector. Drawing more lines may
  // reallocate it, so do not hold a reference to an element across another draw.
  const std::vector<DebugLine>& lines() { return DebugDraw::Current()->lines(); }
  Engine engine;
};

// Uses plain TEST, since the fixture would create an engine. The assertion guards the premise:
// with an engine still alive the calls below would have a buffer to draw into, and the test would
// prove nothing.
TEST(DebugDrawWithoutEngine, DrawingIsANoOp) {
  ASSERT_EQ(Engine::TryCurrent(), nullptr);
  Debug::DrawLine(Vec3::zero, Vec3::one);
  Gizmos::DrawSphere(Vec3::zero, 1.f);
  Gizmos::RunPass();
  EXPECT_EQ(DebugDraw::Current(), nullptr);
}

// A line goes as soon as its age reaches its duration. The 0.5 s line is still there after 0.125 +
// 0.25 = 0.375 s and is gone after the fourth step. A duration of 0 means one frame.
TEST_F(DebugDrawing, LinesLiveForTheirDurationInGameTime) {
  Debug::DrawLine(Vec3::zero, Vec3::up, Color::green(), 0.f, true);
  Debug::DrawLine(Vec3::zero, Vec3::right, Color::blue(), 0.5f, false);
  ASSERT_EQ(lines().size(), 2u);
  EXPECT_EQ(lines()[1].color, Color::blue());
  EXPECT_FALSE(lines()[1].depthTest);
  engine.Step(0.125f);  // the one-frame line has had its frame
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_TRUE(Vec3::Approximately(lines()[0].end, Vec3::right));
  engine.Run(2, 0.125f);
  EXPECT_EQ(lines().size(), 1u);
  engine.Step(0.125f);  // 0.5 s have now passed
  EXPECT_TRUE(lines().empty());
}

// Draws a one-frame line each OnFrame; the late probe sees what a renderer would draw.
class Drawer : public Behaviour {
 public:
  // DrawRay is called without a duration, so this relies on the default being a single frame.
  void OnFrame() override { Debug::DrawRay(Vec3::zero, Vec3::forward); }
};
class Probe : public Behaviour {
 public:
  // Late frames come after the OnFrame calls, so the count includes what Drawer added in the same
  // frame, whichever object was created first.
  void OnLateFrame() override { seen.push_back(DebugDraw::Current()->lines().size()); }
  std::vector<std::size_t> seen;
};

// A line that stayed too long would give 1, 2, 3 instead of 1, 1, 1, and one removed too early
// would give 0. The empty buffer after the run shows that the last line went at the end of its own
// frame, not at the start of the next.
TEST_F(DebugDrawing, OneFrameLinesAreVisibleForTheirOwnFrameOnly) {
  SceneObject::Create("drawer")->Add<Drawer>();
  auto* probe = SceneObject::Create("probe")->Add<Probe>();
  engine.Run(3, 0.02f);
  EXPECT_EQ(probe->seen, (std::vector<std::size_t>{1, 1, 1}));
  EXPECT_TRUE(lines().empty());
}

// Front means the side towards negative z, and h holds half extents. The front top left corner is
// therefore (5, -1, 2) + (-1, 2, -3) = (4, 1, -1). Three different half extents reveal any swapped
// axis.
TEST_F(DebugDrawing, BoxCornersFollowTheFrontFaceConvention) {
  const Vector3 o(5, -1, 2), h(1, 2, 3);
  const DebugDrawer::Box box(o, h);
  struct Corner {
    const char* name;
    Vector3 world;
    Vector3 offset;
  };
  const Corner corners[] = {
      {"frontTopLeft", box.frontTopLeft(), {-1, 2, -3}},     {"frontTopRight", box.frontTopRight(), {1, 2, -3}},
      {"frontBottomLeft", box.frontBottomLeft(), {-1, -2, -3}}, {"frontBottomRight", box.frontBottomRight(), {1, -2, -3}},
      {"backTopLeft", box.backTopLeft(), {-1, 2, 3}},         {"backTopRight", box.backTopRight(), {1, 2, 3}},
      {"backBottomLeft", box.backBottomLeft(), {-1, -2, 3}},   {"backBottomRight", box.backBottomRight(), {1, -2, 3}},
  };
  // Rotated, every corner (back ones derived) is the rotated offset.
  const Quaternion q = Quat::Euler(30, 90, 10);
  const DebugDrawer::Box turned(o, h, q);
  // Must list the corners in the same order as the table above, because the loop compares both by
  // index.
  const Vector3 turnedCorners[] = {turned.frontTopLeft(),  turned.frontTopRight(),  turned.frontBottomLeft(),
                                   turned.frontBottomRight(), turned.backTopLeft(), turned.backTopRight(),
                                   turned.backBottomLeft(), turned.backBottomRight()};
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(Vec3::Approximately(corners[i].world, o + corners[i].offset)) << corners[i].name;
    EXPECT_LT(Vec3::Distance(turnedCorners[i], o + q * corners[i].offset), 1e-5f) << corners[i].name;
  }
}

// The 12 segments of a box: 4 along each axis, each of the full extent.
void ExpectBoxEdges(const DebugLine* first, const Vector3& h, const Color& color) {
  // Counts the segments parallel to x, y and z. A segment that is slanted or has the wrong length
  // matches no axis, so the totals then fall short of 4.
  int along[3] = {0, 0, 0};
  // Reads 12 entries starting at first, so callers must assert the buffer size before calling.
  for (int i = 0; i < 12; ++i) {
    const Vector3 d = first[i].end - first[i].start;
    EXPECT_EQ(first[i].color, color);
    for (int axis = 0; axis < 3; ++axis) {
      Vector3 expected(0);
      // Half extents are doubled to get the full edge: h = (0.5, 1, 2) gives edges of 1, 2 and 4.
      // Absolute values are compared because an edge may be drawn from either end.
      expected[axis] = 2 * h[axis];
      if (Vec3::Approximately(Vector3(std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)), expected)) ++along[axis];
    }
  }
  EXPECT_EQ(along[0], 4);
  EXPECT_EQ(along[1], 4);
  EXPECT_EQ(along[2], 4);
}

TEST_F(DebugDrawing, BoxAndZeroDistanceBoxCast) {
  const Vector3 o(1, 1, 1), h(0.5f, 1, 2);
  DebugDrawer::DrawBox(o, h, Quat::identity, Color::yellow());
  ASSERT_EQ(lines().size(), 12u);
  ExpectBoxEdges(lines().data(), h, Color::yellow());

  DebugDraw::Current()->ClearLines();
  // A cast draws 8 lines joining the corners, then 12 edges of the start box and 12 of the end
  // box. With distance 0 the joins shrink to points, and each start edge at 8 + i equals the end
  // edge at 20 + i.
  DebugDrawer::DrawBoxCastBox(o, h, Quat::identity, Vector3(0, 0, 5), 0.f, Color::green());
  ASSERT_EQ(lines().size(), 8u + 24u);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Vec3::Approximately(lines()[i].start, lines()[i].end)) << i;
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(Vec3::Approximately(lines()[8 + i].start, lines()[20 + i].start)) << i;
    EXPECT_TRUE(Vec3::Approximately(lines()[8 + i].end, lines()[20 + i].end)) << i;
  }
  ExpectBoxEdges(lines().data() + 8, h, Color::green());
}

// The direction has length 10 but only its heading counts: a distance of 3 gives joins of (0, 0,
// 3), not (0, 0, 30). In the same way (0, 4, 0) at distance 2 moves the centre from (1, 0, 0) to
// (1, 2, 0).
TEST_F(DebugDrawing, BoxCastJoinsTheCornersAlongTheNormalisedDirection) {
  DebugDrawer::DrawBoxCastBox(Vec3::zero, Vec3::one, Quat::identity, Vector3(0, 0, 10), 3.f, Color::white());
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(Vec3::Approximately(lines()[i].end - lines()[i].start, Vector3(0, 0, 3))) << i;
  EXPECT_TRUE(Vec3::Approximately(DebugDrawer::CastCenterOnCollision(Vector3(1, 0, 0), Vector3(0, 4, 0), 2.f),
                                  Vector3(1, 2, 0)));
}

TEST_F(DebugDrawing, CurvedLinesAndArrows) {
  // A single point has no segment to draw, so nothing is added; n points give n - 1 lines.
  DebugDrawer::DrawCurvedLine({Vector3(1, 2, 3)}, 4.f);
  EXPECT_TRUE(lines().empty());
  DebugDrawer::DrawCurvedLine({Vec3::zero, Vec3::up, Vec3::one}, 4.f);
  ASSERT_EQ(lines().size(), 2u);
  // No colour or depth flag was passed, so these checks pin the defaults: red, and visible through
  // geometry.
  for (const DebugLine& l : lines()) {
    EXPECT_EQ(l.color, Color::red());
    EXPECT_FALSE(l.depthTest);
    EXPECT_FLOAT_EQ(l.duration, 4.f);
  }

  DebugDraw::Current()->ClearLines();
  const Vector3 dir(0, 0, 2);
  DebugDrawer::DrawArrow(Vector3(1, 0, 0), dir, 0.5f, 30.f);
  // The shaft comes first, followed by two head strokes that start at the tip (1, 0, 2).
  ASSERT_EQ(lines().size(), 3u);
  EXPECT_TRUE(Vec3::Approximately(lines()[0].end, Vector3(1, 0, 2)));
  for (int i = 1; i < 3; ++i) {
    // Head strokes point backwards from the tip, so their angle is measured against -dir. Length
    // and angle alone would also accept two identical strokes, hence the check after the loop.
    const Vector3 head = lines()[i].end - lines()[i].start;
    EXPECT_TRUE(Vec3::Approximately(lines()[i].start, Vector3(1, 0, 2)));
    EXPECT_NEAR(Vec3::Magnitude(head), 0.5f, 1e-5f);
    EXPECT_NEAR(Vec3::Angle(head, -dir), 30.f, 1e-3f);
  }
  EXPECT_FALSE(Vec3::Approximately(lines()[1].end, lines()[2].end));  // one head on each side
}

// A quarter circle of radius 10 is about 15.7 long, which at resolution 1 is cut into 16 segments.
// The four head strokes follow in pairs: 16 and 17 at the first end, 18 and 19 at the last.
TEST_F(DebugDrawing, SphericalDoubleSideArrowDrawsTheArcAndBothHeads) {
  DebugDrawer::DrawSphericalDoubleSideArrow(Vector3(10, 0, 0), Vector3(0, 10, 0), 2.f, 1.f);
  ASSERT_EQ(lines().size(), 16u + 4u);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(lines()[i].duration, 2.f);
  const DebugLine& firstHead = lines()[16];
  const DebugLine& lastHead = lines()[18];
  EXPECT_TRUE(Vec3::Approximately(firstHead.start, Vector3(10, 0, 0)));
  EXPECT_TRUE(Vec3::Approximately(lastHead.start, Vector3(0, 10, 0)));
  EXPECT_NEAR(Vec3::Magnitude(firstHead.end - firstHead.start), 0.25f, 1e-5f);
}

class PointsGizmo : public Behaviour, public GizmoDrawer {
 public:
  // Runs once per pass while the component is enabled. The colour set here has to reach the
  // spheres drawn through the helper, which the test checks on the first one.
  void OnDrawDebug() override {
    ++calls;
    Gizmos::SetColor(Color::blue());
    GizmosDrawer::DrawPoints(std::vector<Vector2>{{1, 2}, {3, 4}}, 0.1f);
    GizmosDrawer::DrawCurvedLine({Vec3::zero, Vec3::one});
  }
  int calls = 0;
};

// Two passes call the drawer twice, yet only one pass worth of shapes remains: 2 spheres and 1
// line. If passes added up there would be 4 and 2, and the line drawn outside a pass would still
// be there too.
TEST_F(DebugDrawing, GizmoPassCallsActiveDrawersAndReplacesThePreviousPass) {
  auto* drawer = SceneObject::Create("g")->Add<PointsGizmo>();
  auto* off = SceneObject::Create("off")->Add<PointsGizmo>();
  off->SetEnabled(false);
  Gizmos::DrawLine(Vec3::zero, Vec3::up);  // outside a pass: gone with the next one
  Gizmos::RunPass();
  Gizmos::RunPass();
  DebugDraw& d = *DebugDraw::Current();
  EXPECT_EQ(drawer->calls, 2);
  EXPECT_EQ(off->calls, 0);
  ASSERT_EQ(d.gizmoSpheres().size(), 2u);
  // The 2D point (3, 4) is placed in the z = 0 plane.
  EXPECT_TRUE(Vec3::Approximately(d.gizmoSpheres()[1].center, Vector3(3, 4, 0)));
  EXPECT_FLOAT_EQ(d.gizmoSpheres()[1].radius, 0.1f);
  EXPECT_EQ(d.gizmoSpheres()[0].color, Color::blue());
  ASSERT_EQ(d.gizmoLines().size(), 1u);
  EXPECT_TRUE(Vec3::Approximately(d.gizmoLines()[0].end, Vec3::one));
  EXPECT_TRUE(lines().empty());  // gizmos never land among the debug lines
}

}  // namespace
