// The camera pose machine: instant changes, delayed and eased blends with their callback, blends
// replacing blends, the update kind that steps them, single lerp steps and transition states;
// MainCamera's place in the level cycle.
#include <gtest/gtest.h>

#include <string>

#include "camera/main_camera.h"
#include "camera/state_machine_camera.h"
#include "core/events/events.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "game/player/player_test_content.h"

using namespace engine;
using Corvo::Core::StateMachineCamera;
using Corvo::Core::StateMachineCameraState;
using Corvo::Events;
using Corvo::Utils::UpdateType;
using player_test::TestContent;

namespace {

constexpr float kFrame = 0.02f;

// Delay and duration default to 0, which suits the calls that take a pose without timing. The ease
// is not set here, so blends run with the default one; the halfway values expected below hold only
// while that default is linear.
StateMachineCameraState Pose(const Vector3& position, const Vector3& euler, float fov, float delay = 0.f,
                             float duration = 0.f) {
  StateMachineCameraState s;
  s.localPosition = position;
  s.localRotation = euler;
  s.fov = fov;
  s.delay = delay;
  s.duration = duration;
  return s;
}

// Each test gets a new fixture and so a new engine, with a camera and a pose machine on one object
// under an offset parent. Time advances only through Seconds(), or through Tweens::ManualUpdate in
// the manual test.
class PoseMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    auto* parent = SceneObject::Create("Rig");
    parent->transform()->SetPosition({100, 0, 0});  // poses are local: the parent's place must not matter
    // The object stays inactive until both components are on it, so the camera is already there
    // when activation reaches the machine.
    auto* go = SceneObject::CreateInactive("MainCamera", parent->transform());
    camera = go->Add<Camera>();
    machine = go->Add<StateMachineCamera>();
    go->SetActive(true);
    // The baseline the tests count from: a kept field of view reads 60, and a blend to 30 reads 45
    // at half way.
    camera->SetFieldOfView(60.f);
  }
  // Adding 0.5 before the cast rounds to the nearest step. A quotient such as 0.3 / 0.02 may come
  // out just below 15 in float and would otherwise lose a frame.
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / kFrame + 0.5f); i < n; ++i) engine.Step(kFrame);
  }
  Vector3 LocalPosition() const { return machine->transform()->localPosition(); }
  float Yaw() const { return machine->transform()->localEulerAngles().y; }

  // Built with the fixture, before SetUp creates objects in it. The two pointers below don't own
  // what they point to.
  Engine engine;
  Camera* camera = nullptr;
  StateMachineCamera* machine = nullptr;
};

TEST_F(PoseMachine, RemembersItsCameraForTheProcess) {
  EXPECT_EQ(StateMachineCamera::Camera(), camera);
  EXPECT_EQ(machine->OwnCamera(), camera);
}

// The cancelled blend was heading for a field of view of 20, so reading 60 afterwards shows both
// that it was dropped and that 0 means "keep". A non-zero value, 35, is taken at once.
TEST_F(PoseMachine, ChangeStateInstantlyTakesThePoseAndAFovOfZeroKeepsTheFieldOfView) {
  machine->ChangeState(Pose({9, 9, 9}, {0, 0, 0}, 20, 0, 1));  // a blend that must not go on
  machine->ChangeStateInstantly(Pose({1, 2, 3}, {10, 20, 0}, 0));
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), {1, 2, 3}));
  EXPECT_TRUE(Quat::Approximately(machine->transform()->localRotation(), Quat::Euler({10, 20, 0})));
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 60.f);
  EXPECT_FALSE(machine->IsAnySequenceRunning());
  machine->ChangeStateInstantly(Pose({0, 0, 0}, {0, 0, 0}, 35));
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 35.f);
  // Two seconds outlast the 1 s blend started first; had it survived, it would have carried the
  // position towards (9, 9, 9).
  Seconds(2);
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), {0, 0, 0}));
}

// The callback may run only at the end of delay plus duration, 1.5 s in all, and only once.
TEST_F(PoseMachine, ChangeStateWaitsItsDelayThenBlendsOverItsDurationAndCallsBack) {
  int calls = 0;
  machine->ChangeState(Pose({10, 0, 0}, {0, 90, 0}, 30, 0.5f, 1.f), [&calls] { ++calls; });
  Seconds(0.5f);
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), {0, 0, 0}));
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 60.f);
  Seconds(0.5f);  // half way through the linear blend
  // x moves 0.2 in a frame, so a tolerance of 0.15 accepts rounding but not a whole frame of
  // drift.
  EXPECT_NEAR(LocalPosition().x, 5.f, 0.15f);
  EXPECT_NEAR(camera->fieldOfView(), 45.f, 0.5f);
  EXPECT_NEAR(Yaw(), 45.f, 2.f);
  EXPECT_EQ(calls, 0);
  // One frame more than the remaining 0.5 s, so that accumulated rounding can't leave the blend
  // just short of its end.
  Seconds(0.52f);
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), {10, 0, 0}));
  EXPECT_NEAR(Yaw(), 90.f, 1e-3f);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 30.f);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(machine->IsAnySequenceRunning());
  Seconds(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(PoseMachine, ChangeStateWithAFovOfZeroLeavesTheFieldOfViewAlone) {
  machine->ChangeState(Pose({0, 5, 0}, {0, 0, 0}, 0, 0, 0.5f));
  Seconds(1);
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), {0, 5, 0}));
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 60.f);
}

// The first blend is cut at 0.3 s of 1 s. By the last checks 1.1 s have passed, more than it
// needed, so a count of 0 means its callback was dropped and is not just late.
TEST_F(PoseMachine, ANewChangeStateReplacesTheRunningBlendAndItsCallback) {
  int first = 0, second = 0;
  machine->ChangeState(Pose({10, 0, 0}, {0, 0, 0}, 0, 0, 1), [&first] { ++first; });
  Seconds(0.3f);
  machine->ChangeState(Pose({0, 0, -4}, {0, 0, 0}, 0, 0.2f, 0.5f), [&second] { ++second; });
  // Taken after the replacing call: the camera has to wait out the new delay where the old blend
  // left it, neither going on nor jumping back.
  const Vector3 replacedAt = LocalPosition();
  Seconds(0.2f);  // the new delay: nothing moves
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), replacedAt));
  // The new blend takes 0.5 s; the rest is slack.
  Seconds(0.6f);
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), {0, 0, -4}));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(PoseMachine, BlendsAreSteppedInTheUpdateKindOfTheMachine) {
  machine->updateType = UpdateType::Manual;
  machine->ChangeState(Pose({4, 0, 0}, {0, 0, 0}, 50, 0.1f, 1));
  Seconds(2);  // the delay passes in frames; the blend itself waits for manual updates
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), {0, 0, 0}));
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 60.f);
  // Half of the 1 s blend: x goes from 0 to 2 of 4, the field of view from 60 to 55 on its way to
  // 50.
  Tweens::ManualUpdate(0.5f, 0.5f);
  EXPECT_NEAR(LocalPosition().x, 2.f, 1e-3f);
  EXPECT_NEAR(camera->fieldOfView(), 55.f, 1e-2f);
  Tweens::ManualUpdate(0.5f, 0.5f);
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), {4, 0, 0}));
}

// Unlike the two change calls, a lerp does not read a field of view of 0 as "keep": half way from
// 60 to 0 gives 30.
TEST_F(PoseMachine, LerpToStateMovesAClampedFractionAndPullsAFovOfZeroTowardsZero) {
  machine->ChangeStateInstantly(Pose({0, 0, 0}, {0, 0, 0}, 0));
  machine->LerpToState(Pose({8, 0, 0}, {0, 90, 0}, 0), 0.5f);
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), {4, 0, 0}));
  EXPECT_NEAR(Yaw(), 45.f, 1e-3f);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 30.f);
  // Without the clamp, x would go from 4 to 4 + 7 * (8 - 4) = 32.
  machine->LerpToState(Pose({8, 0, 0}, {0, 90, 0}, 40), 7.f);  // clamped to 1
  EXPECT_TRUE(Vec3::Approximately(LocalPosition(), {8, 0, 0}));
  EXPECT_NEAR(Yaw(), 90.f, 1e-3f);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.f);
}

TEST_F(PoseMachine, TransitionStateInterpolatesPoseAndFovWithNoTiming) {
  // Delay, duration and ease are given values other than the expected result, so the checks below
  // would notice if they were copied from either end.
  StateMachineCameraState a = Pose({0, 0, 0}, {0, 0, 0}, 40, 1, 2);
  a.ease = Ease::OutBack;
  const StateMachineCameraState b = Pose({10, 4, 0}, {0, 90, 0}, 60, 3, 4);
  const StateMachineCameraState mid = machine->CalculateTransitionState(a, b, 0.5f);
  EXPECT_TRUE(Vec3::Approximately(mid.localPosition, {5, 2, 0}));
  EXPECT_NEAR(mid.localRotation.y, 45.f, 1e-3f);
  EXPECT_FLOAT_EQ(mid.fov, 50.f);
  EXPECT_FLOAT_EQ(mid.delay, 0.f);
  EXPECT_FLOAT_EQ(mid.duration, 0.f);
  EXPECT_EQ(mid.ease, Ease::Linear);
  // A fraction below 0 counts as 0 and gives the first state. Unclamped, x would be -10 and the
  // field of view 20.
  const StateMachineCameraState below = machine->CalculateTransitionState(a, b, -1.f);
  EXPECT_TRUE(Vec3::Approximately(below.localPosition, a.localPosition));
  EXPECT_FLOAT_EQ(below.fov, 40.f);
}

// Takes its content from ContentTest; the settings of the main camera must resolve to that very
// object, which the test checks by address.
class MainCameraInTheCycle : public player_test::ContentTest {
 protected:
  Engine engine;
};

TEST_F(MainCameraInTheCycle, ListensToTheCycleKeepsItsPoseAndUnsubscribesWhenDestroyed) {
  // Counts are taken before the camera exists and compared as differences, so subscribers from
  // elsewhere don't disturb the test.
  const std::size_t reset = Events::AfterGenerationReset.SubscriberCount();
  const std::size_t started = Events::GameStarted.SubscriberCount();
  const std::size_t succeed = Events::GameSucceed.SubscriberCount();
  auto* go = SceneObject::CreateInactive("MainCamera");
  go->transform()->SetLocalPosition({0, 12, -10});
  auto* camera = go->Add<Camera>();
  auto* main = go->Add<Brightfold::MainCamera>();
  go->SetActive(true);
  EXPECT_EQ(main->settings.Get(), &TestContent::Camera());
  EXPECT_EQ(Events::AfterGenerationReset.SubscriberCount(), reset + 1);
  EXPECT_EQ(Events::GameStarted.SubscriberCount(), started + 1);
  EXPECT_EQ(Events::GameSucceed.SubscriberCount(), succeed + 1);
  EXPECT_EQ(StateMachineCamera::Camera(), camera);

  Events::AfterGenerationReset.Call();
  Events::GameStarted.Call();
  Events::GameSucceed.Call();
  // One second of frames, so that a blend started by one of the three events would show as a moved
  // pose or a running sequence.
  for (int i = 0; i < 50; ++i) engine.Step(kFrame);
  EXPECT_TRUE(Vec3::Approximately(go->transform()->localPosition(), {0, 12, -10}));
  EXPECT_FALSE(main->IsAnySequenceRunning());

  // Destroyed at once and not at a later frame, so the counts can be read without another step.
  Object::DestroyNow(go);
  EXPECT_EQ(Events::AfterGenerationReset.SubscriberCount(), reset);
  EXPECT_EQ(Events::GameStarted.SubscriberCount(), started);
  EXPECT_EQ(Events::GameSucceed.SubscriberCount(), succeed);
}

}  // namespace
