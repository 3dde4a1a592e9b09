// Animator: states, parameters, normalised time and the curves it applies.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/render/animator.h"

using namespace engine;

namespace {

// Checks how an Animator turns clips into transform changes on a small hierarchy, a body with an
// arm below it. The fixture registers two clips as states, and a test then picks a state, sets
// parameters, speed or time, and steps the engine. Play switches the current state at once, but
// the pose reaches the transforms in the following step, so the position checks come after one.
// Expected poses are worked out from the fixture's keys, with normalised time counted in clip
// lengths.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

class Animation : public ::testing::Test {
 protected:
  // Members are built in the order written, so the engine exists before the objects are created in
  // it. They go in reverse order, so the clips are destroyed before the engine is.
  Engine engine;
  SceneObject* body = SceneObject::Create("Body");
  SceneObject* arm = SceneObject::Create("Arm", body->transform());
  AnimationClip move{"Move"};
  AnimationClip idle{"Idle"};
  Animator* animator = nullptr;

  // The arm's position keys are passed out of time order, 1 s before 0 s, so the poses checked
  // below also show that key order does not matter. Idle is added before Move, which makes it the
  // default state.
  void SetUp() override {
    // Arm: (0,0,0) at 0 s, (2,4,0) at 1 s, (2,4,6) at 2 s. Body turns 0 -> 90 degrees about y.
    move.SetCurve("Arm", AnimatedProperty::LocalPosition, {{1, {2, 4, 0}}, {0, {0, 0, 0}}, {2, {2, 4, 6}}});
    move.SetCurve("", AnimatedProperty::LocalEulerAngles, {{0, {0, 0, 0}}, {2, {0, 90, 0}}});
    idle.SetCurve("Arm", AnimatedProperty::LocalScale, {{0, {1, 1, 1}}, {1, {3, 3, 3}}});
    idle.SetLooping(true);
    animator = body->Add<Animator>();
    animator->AddState("Idle", &idle);
    animator->AddState("Move", &move);
  }
  Vector3 ArmPosition() const { return arm->transform()->localPosition(); }
};

TEST_F(Animation, PlayAtHalfNormalisedTimeAppliesTheCurvesThere) {
  animator->Play("Move", -1, 0.5f);
  // The step that enters a state does not advance it, so the 0.02 s is not added and the time
  // stays exactly 0.5. On the two-second clip that is 1 s, the arm's middle key.
  engine.Step(0.02f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Move");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.5f);
  ExpectNear(ArmPosition(), {2, 4, 0});
  // The turn has keys at 0 s and 2 s only, so 1 s falls midway between 0 and 90 degrees.
  EXPECT_NEAR(body->transform()->localEulerAngles().y, 45.f, 1e-3f);
  // Between keys the value is linear: at 0.75 (1.5 s) the arm is half way from (2,4,0) to (2,4,6).
  animator->Play("Move", -1, 0.75f);
  engine.Step(0.02f);
  ExpectNear(ArmPosition(), {2, 4, 3});
}

TEST_F(Animation, NormalisedTimeFollowsFrameTimeAndSpeed) {
  animator->Play("Move");
  engine.Step(0.1f);  // the entering frame shows time 0
  ExpectNear(ArmPosition(), {0, 0, 0});
  engine.Run(10, 0.1f);  // one second of a two-second clip
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f);
  ExpectNear(ArmPosition(), {2, 4, 0}, 1e-3f);
  // At double speed five frames of 0.1 s advance the clip by 1 s, half its length, taking
  // normalised time from 0.5 to 1.
  animator->SetSpeed(2.f);
  engine.Run(5, 0.1f);
  EXPECT_NEAR(animator->normalizedTime(), 1.f, 1e-5f);
  engine.Run(5, 0.1f);
  EXPECT_NEAR(animator->normalizedTime(), 1.5f, 1e-5f) << "normalised time is not wrapped";
  // A non-looping clip holds its last pose.
  ExpectNear(ArmPosition(), {2, 4, 6}, 1e-3f);
}

TEST_F(Animation, LoopingClipWrapsAndDefaultStateStartsOnEnable) {
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle") << "the first state is the default";
  engine.Step(0.02f);
  ExpectNear(arm->transform()->localScale(), {1, 1, 1});
  // On a looping clip the whole part of the time is dropped for sampling: 2.25 samples the
  // one-second clip at 0.25 s, and 1 + 0.25 * (3 - 1) gives a scale of 1.5.
  animator->Play("Idle", 0, 2.25f);
  engine.Step(0.02f);
  ExpectNear(arm->transform()->localScale(), {1.5f, 1.5f, 1.5f});
  AnimatorState info = animator->GetCurrentAnimatorStateInfo();
  EXPECT_TRUE(info.IsName("Idle"));
  EXPECT_TRUE(info.loop);
  EXPECT_FLOAT_EQ(info.length, 1.f);
}

TEST_F(Animation, FloatParametersByIdAndTransitions) {
  const int vertical = Animator::StringToHash("vertical");
  EXPECT_EQ(vertical, Animator::StringToHash("vertical"));
  EXPECT_NE(vertical, Animator::StringToHash("horizontal"));
  // A parameter that has not been set reads as 0 instead of failing.
  EXPECT_FLOAT_EQ(animator->GetFloat(vertical), 0.f);
  animator->SetFloat(vertical, 0.7f);
  EXPECT_FLOAT_EQ(animator->GetFloat("vertical"), 0.7f);

  animator->AddTransition("Idle", "Move", "vertical", AnimatorConditionMode::Greater, 0.1f);
  animator->AddTransition("Move", "Idle", "vertical", AnimatorConditionMode::Less, 0.1f);
  animator->SetFloat(vertical, 0.f);
  // With the parameter at 0 the Greater 0.1 condition fails in each of the three frames, so adding
  // transitions alone does not move the animator.
  engine.Run(3, 0.02f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  animator->SetFloat(vertical, 0.5f);
  // One step both tests the condition and enters the target state. Move starts at time 0, and its
  // own way back needs a value below 0.1, so 0.5 does not bounce it to Idle.
  engine.Step(0.02f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Move");
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.f);
  animator->SetFloat(vertical, 0.1f);
  engine.Step(0.02f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Move") << "0.1 is not less than 0.1";
  animator->SetFloat(vertical, 0.f);
  engine.Step(0.02f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

TEST_F(Animation, TimeParameterDrivesNormalisedTime) {
  animator->SetStateTimeParameter("Move", "animation_progress");
  animator->SetFloat("animation_progress", 0.f);
  animator->Play("Move");
  // Two seconds of frames would carry the clip well away from its first key if frame time still
  // counted for this state.
  engine.Run(20, 0.1f);
  ExpectNear(ArmPosition(), {0, 0, 0});  // time stands while the parameter does
  // The parameter is used as the normalised time itself: 0.25 of two seconds is 0.5 s, half way
  // from (0,0,0) to (2,4,0).
  animator->SetFloat("animation_progress", 0.25f);
  engine.Step(0.1f);
  ExpectNear(ArmPosition(), {1, 2, 0});
}

TEST_F(Animation, UnknownStatesAreReportedAndIgnored) {
  animator->Play("Move", -1, 0.5f);
  // Clearing the log here ties the messages found below to the two refused Play calls.
  Log::Clear();
  animator->Play("Fly");
  EXPECT_TRUE(Log::Contains("no state 'Fly'"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Move");
  animator->Play("Move", 1);
  EXPECT_TRUE(Log::Contains("only layer 0"));
}

TEST_F(Animation, UnscaledModeRunsWhileTimeStands) {
  animator->Play("Move");
  engine.Step(0.1f);
  Time::SetTimeScale(0.f);
  engine.Run(10, 0.1f);
  EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.f);
  // The mode is changed in mid-state, and the time goes on from 0: ten unscaled frames of 0.1 s
  // make 1 s, half of the clip.
  animator->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  engine.Run(10, 0.1f);
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5f);
}

TEST_F(Animation, MissingChildAndDisabledAnimatorLeaveTransformsAlone) {
  AnimationClip stray("Stray");
  stray.SetCurve("Leg", AnimatedProperty::LocalPosition, {{0, {5, 5, 5}}});
  animator->AddState("Stray", &stray);
  animator->Play("Stray");
  engine.Step(0.02f);  // no "Leg" below the body: nothing to move, nothing breaks
  animator->Play("Move", -1, 0.5f);
  // Disabling comes after Play but before any step, so the requested pose of (2,4,0) is never
  // applied and the arm keeps its initial position.
  animator->SetEnabled(false);
  engine.Step(0.02f);
  ExpectNear(ArmPosition(), {0, 0, 0});
  // A curve without keys has no value to sample, so it is refused when set and not later during
  // playback.
  EXPECT_THROW(stray.SetCurve("Leg", AnimatedProperty::LocalScale, {}), std::invalid_argument);
}

}  // namespace
