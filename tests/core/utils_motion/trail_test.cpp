// The scrolling background, the path recorder and the path follower.
#include <gtest/gtest.h>

#include <vector>

#include "core/utils/path_follower.h"
#include "core/utils/path_recorder.h"
#include "core/utils/reusable_moving_background_2d.h"
#include "engine/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

using namespace engine;
using Corvo::Utils::BasePoint;
using Corvo::Utils::PathFollower;
using Corvo::Utils::PathRecorder;
using Corvo::Utils::ReusableMovingBackground2D;
using Corvo::Utils::UpdateType;
using Direction = ReusableMovingBackground2D::Direction;

namespace {

class Background : public ::testing::Test {
 protected:
  // Tiles listed out of order on purpose: creation sorts them by x.
  ReusableMovingBackground2D* Build(Direction dir, std::vector<float> xs = {20, 0, 10}) {
    strip = SceneObject::Create("strip")->transform();
    // The parent stands away from the origin, so a mix-up of local and world x would show in the
    // results.
    strip->SetPosition({100, 5, 0});
    std::vector<Transform*> tiles;
    for (float x : xs) {
      Transform* t = SceneObject::Create("tile", strip)->transform();
      t->SetLocalPosition({x, 1, 0});
      tiles.push_back(t);
    }
    // Created inactive so that tiles, length and direction are set before SetActive starts the
    // component.
    auto* go = SceneObject::CreateInactive("bg");
    auto* bg = go->Add<ReusableMovingBackground2D>();
    bg->SetObjects(tiles);
    bg->length = 10;
    bg->speed = 5;
    bg->direction = dir;
    bg->isMoving = true;
    go->SetActive(true);
    return bg;
  }
  // Lists local x in the current order of the strip, which changes as tiles are recycled.
  static std::vector<float> Xs(const ReusableMovingBackground2D& bg) {
    std::vector<float> xs;
    for (const auto& t : bg.moveables()) xs.push_back(t->localPosition().x);
    return xs;
  }
  Transform* strip = nullptr;
  Engine engine;
};

TEST_F(Background, LeftTileRecyclesOnlyOncePastTheThreshold) {
  auto* bg = Build(Direction::Left);
  EXPECT_FLOAT_EQ(bg->GetThresholdPositionX(), -10.f);
  Transform* first = bg->moveables().front().Get();
  EXPECT_FLOAT_EQ(first->localPosition().x, 0.f);
  engine.Run(16, 0.125f);  // 2 s at 5 units/s: exactly on the line, not below it
  EXPECT_EQ(Xs(*bg), (std::vector<float>{-10, 0, 10}));
  EXPECT_EQ(bg->moveables().front().Get(), first);
  // The step of 0.3125 takes the first tile to -10.3125, below the line. It jumps by the whole
  // strip, 3 tiles of 10, to 19.6875; keeping the overshoot leaves the spacing at exactly 10.
  engine.Step(0.0625f);
  EXPECT_EQ(bg->moveables().back().Get(), first);
  EXPECT_EQ(Xs(*bg), (std::vector<float>{-0.3125f, 9.6875f, 19.6875f}));  // 30 less the extra step
  EXPECT_FLOAT_EQ(first->localPosition().y, 1.f);
}

TEST_F(Background, RightMovesTheLastTileToTheFront) {
  auto* bg = Build(Direction::Right);
  // Mirrors the left case: the last tile starts at 20 and the line is one length further on.
  EXPECT_FLOAT_EQ(bg->GetThresholdPositionX(), 30.f);
  Transform* last = bg->moveables().back().Get();
  // The strip moves 10.625, so the last tile reaches 30.625 and goes back by 30 to 0.625.
  engine.Run(17, 0.125f);  // 2.125 s: the last tile passed 30
  EXPECT_EQ(bg->moveables().front().Get(), last);
  EXPECT_EQ(Xs(*bg), (std::vector<float>{0.625f, 10.625f, 20.625f}));
}

TEST_F(Background, ResetRestoresCreationPoseAndOrder) {
  auto* bg = Build(Direction::Left);
  std::vector<Transform*> order;
  for (const auto& t : bg->moveables()) order.push_back(t.Get());
  // 7.5 s move the strip 37.5 units. Each tile is recycled once on the way, and they stand at
  // -7.5, 2.5 and 12.5 before the reset.
  engine.Run(60, 0.125f);
  bg->ResetBackground();
  ASSERT_EQ(bg->moveables().size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(bg->moveables()[i].Get(), order[i]);
  EXPECT_EQ(Xs(*bg), (std::vector<float>{0, 10, 20}));
}

TEST_F(Background, ThresholdPointIsReadInTheTilesParentSpace) {
  auto* bg = Build(Direction::Left);
  Transform* point = SceneObject::Create("line")->transform();
  point->SetPosition({97, 0, 0});  // the strip sits at x = 100
  bg->SetThresholdPoint(point);
  bg->SetIsUseThresholdPoint(true);
  // World 97 seen from a parent at 100 is -3, which replaces the line at -10 derived from the
  // length.
  EXPECT_FLOAT_EQ(bg->GetThresholdPositionX(), -3.f);
  engine.Run(5, 0.125f);  // first tile at -3.125
  // The tile at -3.125 has passed the line and jumps by 30 to 26.875.
  EXPECT_FLOAT_EQ(Xs(*bg).back(), 26.875f);
}

TEST_F(Background, ANonPositiveLengthIsReportedInsteadOfLoopingForever) {
  Log::Clear();
  auto* bg = Build(Direction::Left);
  // With length 0 a jump covers 3 * 0 units, so repeating it until the tile is clear of the line
  // would not end. The tiles just keep moving, 50 units in 10 s.
  bg->length = 0;
  engine.Run(80, 0.125f);
  EXPECT_TRUE(Log::Contains("must be positive to recycle"));
  EXPECT_EQ(Xs(*bg), (std::vector<float>{-50, -40, -30}));
}

TEST_F(Background, CalculateLengthMeasuresTheRenderedStrip) {
  Log::Clear();
  auto* bg = Build(Direction::Left);
  for (const auto& tile : bg->objects()) {
    // A unit quad stretched to 8 wide on a child offset by 1: the strip spans -3 .. 25.
    Transform* art = SceneObject::Create("art", tile.Get())->transform();
    art->SetLocalPosition({1, 0, 0});
    art->SetLocalScale({8, 1, 1});
    art->sceneObject()->Add<MeshFilter>()->SetSharedMesh(Mesh::Primitive("quad"));
    art->sceneObject()->Add<MeshRenderer>();
  }
  // Doubles the strip's world width to 56; converted to the parent's units it is 28 again, so the
  // length must not depend on this scale.
  strip->SetLocalScale({2, 2, 2});  // measured in the parent's own units
  bg->CalculateLength();
  // The span of 28 is shared among three tiles, about 9.333 each.
  EXPECT_NEAR(bg->length, 28.f / 3.f, 1e-4f);

  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
  // Without tiles there is nothing to measure: the call logs a message and the length reads 10
  // afterwards.
  auto* bare = SceneObject::Create("bare")->Add<ReusableMovingBackground2D>();
  bare->CalculateLength();
  EXPECT_FLOAT_EQ(bare->length, 10.f);
  EXPECT_TRUE(Log::Contains("no tile carries a renderer"));
}

class Trail : public ::testing::Test {
 protected:
  // The settings are written while the object is inactive, so they are in place when SetActive
  // starts the recorder.
  PathRecorder* MakeRecorder(int points, float threshold) {
    auto* go = SceneObject::CreateInactive("leader");
    auto* r = go->Add<PathRecorder>();
    r->pointsCount = points;
    r->distanceThreshold = threshold;
    r->record = true;
    go->SetActive(true);
    return r;
  }
  // Moves the leader along +x by `step` per frame.
  void Walk(PathRecorder* r, int frames, float step) {
    // The leader moves before the engine steps, so each frame sees the new position.
    for (int i = 0; i < frames; ++i) {
      r->transform()->SetPosition(r->transform()->position() + Vector3(step, 0, 0));
      engine.Step(0.02f);
    }
  }
  Engine engine;
};

TEST_F(Trail, SamplesAreSpacedByTheThresholdNewestFirst) {
  auto* r = MakeRecorder(5, 1.f);
  Walk(r, 80, 0.125f);  // 10 units
  const auto& cp = r->controlPoints();
  ASSERT_EQ(cp.size(), 5u);
  EXPECT_GT(cp[0].position.x, 10.f - 1.125f);  // the newest sample lags the object by under one spacing
  EXPECT_LE(cp[0].position.x, 10.f);
  for (std::size_t i = 0; i + 1 < cp.size(); ++i) {
    // The distance must exceed the threshold. Eight steps of 0.125 make exactly 1, which is not
    // enough, so the ninth takes the sample at 1.125.
    const float gap = cp[i].position.x - cp[i + 1].position.x;
    EXPECT_GT(gap, 1.f) << i;
    EXPECT_LE(gap, 1.125f) << i;
    EXPECT_FLOAT_EQ(cp[i].position.y, 0.f);
  }
  // Offsets run backwards along the trail from the newest sample, not from the leader's present
  // position.
  const BasePoint back = r->EvaluateState(2.5f);
  EXPECT_NEAR(back.position.x, cp[0].position.x - 2.5f, 1e-4f);
  // A negative offset is held at the newest sample, and offsets past the end are held at the
  // oldest.
  EXPECT_TRUE(Vec3::Approximately(r->EvaluateState(-1.f).position, cp.front().position));
  const float trail = cp.front().position.x - cp.back().position.x;
  for (float beyond : {trail + 0.01f, trail + 0.5f, 100.f})
    EXPECT_TRUE(Vec3::Approximately(r->EvaluateState(beyond).position, cp.back().position)) << beyond;
  EXPECT_NEAR(r->EvaluateState(trail - 0.5f).position.x, cp.back().position.x + 0.5f, 1e-4f);
}

TEST_F(Trail, NoSampleWhileNotRecordingOrWithinTheThreshold) {
  auto* r = MakeRecorder(3, 1.f);
  r->StopRecord();
  // The leader walks 2.5 units with recording stopped, yet the newest sample stays at the start.
  Walk(r, 20, 0.125f);
  EXPECT_FLOAT_EQ(r->controlPoints()[0].position.x, 0.f);
  r->StartRecord();
  r->transform()->SetPosition({0.5f, 0, 0});
  r->SaveStateIfNeeded();  // 0.5 from the newest sample (at 0): within the threshold
  EXPECT_FALSE(r->IsNeedToSaveState());
  EXPECT_FLOAT_EQ(r->controlPoints()[0].position.x, 0.f);
}

TEST_F(Trail, BeforeAnyMovementEveryOffsetGivesTheStartingPose) {
  auto* go = SceneObject::CreateInactive("still");
  go->transform()->SetPosition({1, 2, 3});
  go->transform()->SetRotation(Quat::Euler(0, 40, 0));
  auto* r = go->Add<PathRecorder>();
  r->pointsCount = 4;
  // Activated after the pose is set, so the trail starts with that pose at each offset although
  // nothing has been sampled on the way.
  go->SetActive(true);
  for (float offset : {0.f, 0.5f, 3.f, 1000.f}) {
    const BasePoint p = r->EvaluateState(offset);  // 0 / 0 on every segment
    EXPECT_TRUE(Vec3::Approximately(p.position, Vector3(1, 2, 3))) << offset;
    EXPECT_TRUE(Quat::Approximately(p.rotation, Quat::Euler(0, 40, 0))) << offset;
  }
}

TEST_F(Trail, RotationIsInterpolatedAlongTheTrail) {
  auto* r = MakeRecorder(3, 1.f);
  r->transform()->SetPositionAndRotation({2, 0, 0}, Quat::Euler(0, 90, 0));
  // Takes a sample directly, with no engine step. The newest segment is now 2 long, so offset 1
  // falls halfway, at 45 degrees.
  r->SaveState();
  const BasePoint mid = r->EvaluateState(1.f);
  EXPECT_NEAR(mid.position.x, 1.f, 1e-5f);
  EXPECT_NEAR(Quat::Angle(mid.rotation, Quat::Euler(0, 45, 0)), 0.f, 0.1f);
}

TEST_F(Trail, FollowerWithoutLerpStaysOnTheTrailBehindTheLeader) {
  auto* r = MakeRecorder(10, 0.5f);
  auto* f = SceneObject::Create("follower")->Add<PathFollower>();
  f->SetPathRecorder(r);
  f->offset = 2.5f;
  f->StartFollow();
  for (int i = 0; i < 100; ++i) {
    Walk(r, 1, 0.1f);
    if (i < 40) continue;  // the trail is longer than the offset from here on
    const Vector3 leader = r->transform()->position(), me = f->transform()->position();
    EXPECT_FLOAT_EQ(me.y, 0.f);
    // The follower is 2.5 behind the newest sample, which itself trails the leader by up to one
    // spacing. With steps of 0.1 and a threshold of 0.5 that adds at most 0.6.
    EXPECT_GE(leader.x - me.x, 2.5f - 1e-4f) << i;
    EXPECT_LE(leader.x - me.x, 2.5f + 0.6f + 1e-4f) << i;
  }
}

TEST_F(Trail, FollowerWithLerpClosesAFixedShareOfTheGapEachFrame) {
  auto* r = MakeRecorder(10, 0.5f);
  Walk(r, 50, 0.1f);
  // Freezes the trail, so the target stays put and the shrinking gap comes from the follower
  // alone.
  r->StopRecord();
  const Vector3 target = r->EvaluateState(2.5f).position;
  auto* f = SceneObject::Create("follower")->Add<PathFollower>();
  f->transform()->SetPosition(target + Vector3(0, 10, 0));
  f->SetPathRecorder(r);
  f->offset = 2.5f;
  f->useLerp = true;
  f->lerp = 10;
  f->StartFollow();
  float gap = 10;
  for (int i = 0; i < 5; ++i) {
    engine.Step(0.02f);  // 50 frames per second: 10 * 0.02 = 20 % per frame
    const float now = Vec3::Distance(f->transform()->position(), target);
    // Each gap is checked against the one measured before it, so rounding does not build up: 10,
    // 8, 6.4, 5.12 and so on.
    EXPECT_NEAR(now, gap * 0.8f, 1e-3f) << i;
    gap = now;
  }
  f->StopFollow();
  // A frame after StopFollow must leave the remaining gap as it was.
  engine.Step(0.02f);
  EXPECT_NEAR(Vec3::Distance(f->transform()->position(), target), gap, 1e-5f);
}

TEST_F(Trail, FollowerWithoutRecorderStaysPut) {
  auto* f = SceneObject::Create("follower")->Add<PathFollower>();
  f->transform()->SetPosition({4, 4, 4});
  // Following is switched on with no recorder set; the frames must run through and leave the
  // position alone.
  f->StartFollow();
  engine.Run(3, 0.02f);
  EXPECT_TRUE(Vec3::Approximately(f->transform()->position(), Vector3(4, 4, 4)));
}

}  // namespace
