/*
 * Drives a vehicle through an animation clip by advancing an animator float at physics steps. Move
 * starts MoveRoutine, which asks the collision checker found in OnCreate before each advance and
 * calls the completion after the loop.
 */
#include "game/spending/ivehicle.h"

#include <algorithm>

#include "engine/content/content_registry.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/render/animator.h"
#include "game/spending/ivehicle_collision_checker.h"

namespace Brightfold {

namespace {
constexpr float kFinishedProgress = 0.99f;
}  // namespace

const int IVehicle::AnimationProgressHash = engine::Animator::StringToHash("animation_progress");

void IVehicle::Reset() { animator = engine::Ref<engine::Animator>(Get<engine::Animator>()); }

void IVehicle::OnCreate() {
  IVehicleCollisionChecker* checker = Get<IVehicleCollisionChecker>();
  if (!checker) checker = GetInChildren<IVehicleCollisionChecker>(true);
  vehicleCollisionChecker = engine::Ref<IVehicleCollisionChecker>(checker);
}

void IVehicle::Move(const AnimationSettings& animation, std::function<void()> onFinish) {
  StartRoutine(MoveRoutine(animation, std::move(onFinish)));
}

// Both parameters are taken by value: the routine outlives the call to Move, so references to the
// caller's arguments could dangle.
engine::Routine IVehicle::MoveRoutine(AnimationSettings animation, std::function<void()> onFinish) {
  float progress = 0.f;
  progress_ = progress;
  if (engine::Animator* a = animator.Get()) {
    // Set before Play, so that the new state does not begin at the progress where the last move
    // ended.
    a->SetFloat(AnimationProgressHash, 0.f);
    a->Play(animation.animationName);
  }
  while (progress < kFinishedProgress) {
    co_await waitForFixedUpdate;
    IVehicleCollisionChecker* checker = vehicleCollisionChecker.Get();
    // Goes back to the wait without adding progress, so a blocked vehicle resumes from where it
    // stood.
    if (checker && checker->IsAnythingAhead()) continue;
    // With a physics step of 0.02 s and an animationTime of 2, each free step adds 0.01, so the
    // move takes about 99 of them. A time of 0 gives a step of 1 and ends the loop at once.
    const float step = animation.animationTime > 0.f ? engine::Time::fixedDeltaTime() / animation.animationTime : 1.f;
    progress = std::min(1.f, progress + step);
    progress_ = progress;
    if (engine::Animator* a = animator.Get()) a->SetFloat(AnimationProgressHash, progress);
  }
  // Runs after the last progress value has been written, so GetProgress gives at least 0.99 when
  // the completion starts.
  if (onFinish) onFinish();
}

void IVehicle::Fields(engine::FieldVisitor& v, IVehicle& self) {
  v("animator", self.animator);
  v("firstAnimation", self.firstAnimation);
  v("secondAnimation", self.secondAnimation);
}

void IVehicle::CheckContent(const IVehicle& self, engine::ContentCheck& check) {
  if (!(self.firstAnimation.animationTime > 0.f))
    check.Error("firstAnimation/animationTime", "animationTime must be above 0");
  if (!(self.secondAnimation.animationTime > 0.f))
    check.Error("secondAnimation/animationTime", "animationTime must be above 0");
}

}  // namespace Brightfold
