// Following: the position and rotation followers in each update kind, and the camera follower's
// snap after a reset or a teleport.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera/camera_follower.h"
#include "camera/position_follower.h"
#include "camera/rotation_follower.h"
#include "core/events/events.h"
#include "engine/engine.h"

using namespace engine;
using Corvo::Events;
using Corvo::Utils::PositionFollower;
using Corvo::Utils::RotationFollower;
using Corvo::Utils::UpdateType;

namespace {

// Moves its object by `step` every frame.
class Mover : public Behaviour {
 public:
  Vector3 step{1, 0, 0};
  void OnFrame() override { transform()->SetPosition(transform()->position() + step); }
};

class Following : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
  // Works for any follower with a target, an update kind and a smoothing flag. The rates are left
  // to the caller because their type differs: a vector for positions, a single number for
  // rotations. The object is activated last, so the follower wakes fully set up, and the target
  // may be null.
  template <class F>
  F* MakeFollower(Transform* target, UpdateType kind, bool useLerp) {
    auto* go = SceneObject::CreateInactive("Follower");
    auto* f = go->Add<F>();
    f->target = target;
    f->updateType = kind;
    f->useLerp = useLerp;
    go->SetActive(true);
    return f;
  }
  Engine engine;
};

TEST_F(Following, PositionFollowsInItsUpdateKindWithPerAxisRates) {
  struct Case {
    const char* name;
    UpdateType kind;
    bool useLerp;
    Vector3 expected;  // after one frame of 0.04 s towards (10, 20, -10), rates (5, 10, 100)
  };
  // Every follower starts at the origin, so with smoothing x = 10 × 0.2 = 2 and y = 20 × 0.4 = 8,
  // while z arrives in one step. In the fixed row x goes 0, 1, 1.9 (a tenth of the remaining 9)
  // and y goes 0, 4, 7.2. Two small steps thus end short of one large step.
  const Case cases[] = {
      {"normal without smoothing jumps onto the target", UpdateType::Normal, false, {10, 20, -10}},
      // Factors 5 × 0.04 = 0.2, 10 × 0.04 = 0.4 and 100 × 0.04 clamped to 1.
      {"normal, one step of the frame time", UpdateType::Normal, true, {2, 8, -10}},
      {"late, one step of the frame time", UpdateType::Late, true, {2, 8, -10}},
      // Two physics steps of 0.02: factors 0.1 / 0.2 / 1, twice.
      {"fixed, one step per physics step", UpdateType::Fixed, true, {1.9f, 7.2f, -10}},
      {"manual never moves by itself", UpdateType::Manual, true, {0, 0, 0}},
  };
  auto* target = SceneObject::Create("Target");
  target->transform()->SetPosition({10, 20, -10});
  for (const Case& c : cases) {
    auto* f = MakeFollower<PositionFollower>(target->transform(), c.kind, c.useLerp);
    // Set after activation but before the first frame, so no movement has used other rates yet.
    f->lerp = {5, 10, 100};
    // One frame of 0.04 s holds two physics steps of 0.02 s, which is what sets the fixed row
    // apart from the others.
    engine.Step(0.04f);
    EXPECT_TRUE(Vec3::Approximately(f->transform()->position(), c.expected))
        << c.name << ": " << ToString(f->transform()->position());
    // Removed so that each case is measured with its own follower alone.
    Object::DestroyNow(f->sceneObject());
  }
}

TEST_F(Following, LateFollowsWhereTheTargetWentDuringTheFrame) {
  auto* target = SceneObject::Create("Target");
  // Both followers exist before the mover, so the mover's frame step runs after theirs.
  auto* normal = MakeFollower<PositionFollower>(target->transform(), UpdateType::Normal, false);
  auto* late = MakeFollower<PositionFollower>(target->transform(), UpdateType::Late, false);
  // Has to be added last, as the order of creation decides who runs first within a frame.
  target->Add<Mover>();
  engine.Step(0.02f);
  // In frame one the normal follower reads 0, the target moves to 1 and the late one reads 1. In
  // frame two they read 1 and 2, which gives the positions below.
  engine.Step(0.02f);
  EXPECT_TRUE(Vec3::Approximately(late->transform()->position(), {2, 0, 0}));
  EXPECT_TRUE(Vec3::Approximately(normal->transform()->position(), {1, 0, 0}));  // a frame behind
}

TEST_F(Following, RotationFollowsAtOnceOrSmoothed) {
  auto* target = SceneObject::Create("Target");
  target->transform()->SetEulerAngles({0, 90, 0});
  auto* direct = MakeFollower<RotationFollower>(target->transform(), UpdateType::Normal, false);
  auto* smooth = MakeFollower<RotationFollower>(target->transform(), UpdateType::Normal, true);
  smooth->lerp = 5.f;
  engine.Step(0.04f);  // fraction 0.2 of the way
  EXPECT_TRUE(Quat::Approximately(direct->transform()->rotation(), target->transform()->rotation()));
  const float yaw = smooth->transform()->eulerAngles().y;
  // A fifth of 90 degrees is 18. The wide bounds check that the turn is partial without fixing the
  // exact way of blending.
  EXPECT_GT(yaw, 10.f);
  EXPECT_LT(yaw, 25.f);
  // Each frame leaves 0.8 of the remaining angle, so after a hundred more next to nothing of the
  // 90 degrees is left.
  for (int i = 0; i < 100; ++i) engine.Step(0.04f);
  EXPECT_TRUE(Quat::Approximately(smooth->transform()->rotation(), target->transform()->rotation()));
}

TEST_F(Following, CameraFollowerSnapsOntoItsTargetAfterResetAndTeleportWhateverItsRates) {
  auto* target = SceneObject::Create("Character");
  auto* go = SceneObject::CreateInactive("CameraRig");
  auto* rig = go->Add<Brightfold::CameraFollower>();
  rig->target = target->transform();
  rig->useLerp = true;
  // At 0.02 s a frame the factor is 0.00002, about 0.001 units of the 50 to go. Any visible jump
  // must therefore come from a snap and not from smoothing.
  rig->lerp = {0.001f, 0.001f, 0.001f};
  go->SetActive(true);

  target->transform()->SetPosition({50, 0, 30});
  engine.Step(0.02f);
  EXPECT_LT(rig->transform()->position().x, 1.f);  // smoothing alone barely moves it
  Events::AfterGenerationPostReset.Call();
  // No frame runs between the event and this check, so the snap has to happen in the event's
  // handler. The teleport below is checked the same way.
  EXPECT_TRUE(Vec3::Approximately(rig->transform()->position(), {50, 0, 30}));

  target->transform()->SetPosition({-5, 1, 2});
  Events::PlayerTeleported.Call();
  EXPECT_TRUE(Vec3::Approximately(rig->transform()->position(), {-5, 1, 2}));

  // Counted while the rig is alive; destroying it must take exactly one handler off each event, or
  // a later call would reach a dead object.
  const std::size_t reset = Events::AfterGenerationPostReset.SubscriberCount();
  const std::size_t teleported = Events::PlayerTeleported.SubscriberCount();
  Object::DestroyNow(go);
  EXPECT_EQ(Events::AfterGenerationPostReset.SubscriberCount(), reset - 1);
  EXPECT_EQ(Events::PlayerTeleported.SubscriberCount(), teleported - 1);
}

TEST_F(Following, WithoutATargetNothingMoves) {
  auto* f = MakeFollower<Brightfold::CameraFollower>(nullptr, UpdateType::Normal, false);
  // Away from the origin, so a follower that treated a missing target as position zero would be
  // caught, whether on the frame or on either event.
  f->transform()->SetPosition({1, 2, 3});
  engine.Step(0.02f);
  Events::AfterGenerationPostReset.Call();
  Events::PlayerTeleported.Call();
  EXPECT_TRUE(Vec3::Approximately(f->transform()->position(), {1, 2, 3}));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

}  // namespace
