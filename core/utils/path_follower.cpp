/*
 * Each loop callback passes on its delta time only when updateType names its phase; Follow then
 * asks the recorder for a pose and moves this object to it.
 */
#include "core/utils/path_follower.h"

#include "core/utils/path_recorder.h"
#include "engine/loop/time.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

void PathFollower::SetPathRecorder(PathRecorder* recorder) { pathRecorder_ = recorder; }
PathRecorder* PathFollower::pathRecorder() const { return pathRecorder_.Get(); }

void PathFollower::OnPhysicsStep() {
  if (updateType == UpdateType::Fixed) FollowIfNeeded(engine::Time::fixedDeltaTime());
}
void PathFollower::OnFrame() {
  if (updateType == UpdateType::Normal) FollowIfNeeded(engine::Time::deltaTime());
}
void PathFollower::OnLateFrame() {
  if (updateType == UpdateType::Late) FollowIfNeeded(engine::Time::deltaTime());
}

void PathFollower::FollowIfNeeded(float deltaTime) {
  if (follow && pathRecorder_) Follow(deltaTime);
}

void PathFollower::Follow(float deltaTime) {
  PathRecorder* recorder = pathRecorder_.Get();
  // Follow is public and can be called without the test in FollowIfNeeded, so the reference is
  // checked here too.
  if (!recorder) return;
  const BasePoint s = recorder->EvaluateState(offset);
  engine::Transform* t = transform();
  if (useLerp) {
    // With lerp 10 and a step of 0.02 s, f is 0.2 and a fifth of the gap closes; the clamp keeps a
    // long step from overshooting.
    const float f = engine::Clamp01(lerp * deltaTime);
    t->SetPositionAndRotation(engine::Vec3::Lerp(t->position(), s.position, f),
                              engine::Quat::Slerp(t->rotation(), s.rotation, f));
  } else {
    t->SetPositionAndRotation(s.position, s.rotation);
  }
}

}  // namespace Corvo::Utils
