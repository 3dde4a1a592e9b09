/*
 * Puts a camera into a pose at once, by a fraction per call, or by tweens after a delay. The timed
 * path lives in the inherited sequence list: a change empties the list and adds a delay, whose end
 * adds the blends to the same list, so the next change cancels whichever stage is under way. The
 * camera found at creation is also held in a static reference shared by the instances, which a
 * reset hook empties.
 */
#include "camera/state_machine_camera.h"

#include <utility>

#include "engine/loop/engine.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "engine/scene/transform.h"
#include "engine/tween/render_shortcuts.h"

namespace Corvo::Core {

engine::Camera* StateMachineCamera::Camera() { return s_camera.Get(); }

void StateMachineCamera::ResetCamera() { s_camera.Reset(); }

void StateMachineCamera::OnCreate() {
  engine::Engine::AddResetHook(&ResetCamera);
  camera_ = engine::Ref<engine::Camera>(Get<engine::Camera>());
  s_camera = camera_;
}

void StateMachineCamera::ChangeStateInstantly(const StateMachineCameraState& state) {
  // Done first, because a blend left running would write over the pose set below at its next step.
  KillSequences();
  if (state.fov != 0.f) {
    if (engine::Camera* camera = camera_.Get()) camera->SetFieldOfView(state.fov);
  }
  transform()->SetLocalPosition(state.localPosition);
  transform()->SetLocalRotation(engine::Quat::Euler(state.localRotation));
}

void StateMachineCamera::ChangeState(const StateMachineCameraState& state) {
  KillSequences();
  // The state is captured by value, since the caller's object may be gone when the delay ends.
  Sequence({Delay(state.delay), OnFinish([this, state] { StartBlend(state, {}); })});
}

void StateMachineCamera::ChangeState(const StateMachineCameraState& state, std::function<void()> callback) {
  KillSequences();
  Sequence({Delay(state.delay), OnFinish([this, state, callback = std::move(callback)] { StartBlend(state, callback); })});
}

// Uses separate sequences so that the blends run side by side; tweens put into one sequence would
// play one after another.
void StateMachineCamera::StartBlend(const StateMachineCameraState& state, const std::function<void()>& callback) {
  engine::Camera* camera = camera_.Get();
  if (state.fov != 0.f && camera) {
    engine::Sequence fov = Sequence({engine::Tweens::FieldOfView(camera, state.fov, state.duration)});
    // Passing the sequence's own independence flag back changes the loop but keeps the choice
    // Sequence() made from the object's layer.
    fov.Ease(state.ease).UpdateKind(updateType, fov.isIndependentUpdate());
  }
  engine::Sequence move = Sequence({MoveLocal(state.localPosition, state.duration).Ease(state.ease)});
  move.UpdateKind(updateType, move.isIndependentUpdate());
  std::vector<engine::Tween> turn{RotateLocal(state.localRotation, state.duration).Ease(state.ease)};
  // The callback is run only when one was given, so the form without one can share this path.
  if (callback) turn.push_back(OnFinish(callback));
  engine::Sequence rotate = Sequence(turn);
  rotate.UpdateKind(updateType, rotate.isIndependentUpdate());
}

void StateMachineCamera::LerpToState(const StateMachineCameraState& state, float t) {
  engine::Transform* self = transform();
  // Each call starts from the current pose, so repeated calls with t = 0.5 shrink a distance of 8
  // to 4, then to 2.
  self->SetLocalPosition(engine::Vec3::Lerp(self->localPosition(), state.localPosition, t));
  self->SetLocalRotation(engine::Quat::Lerp(self->localRotation(), engine::Quat::Euler(state.localRotation), t));
  if (engine::Camera* camera = camera_.Get()) camera->SetFieldOfView(engine::Lerp(camera->fieldOfView(), state.fov, t));
}

StateMachineCameraState StateMachineCamera::CalculateTransitionState(const StateMachineCameraState& a,
                                                                     const StateMachineCameraState& b, float t) {
  StateMachineCameraState result;
  result.localPosition = engine::Vec3::Lerp(a.localPosition, b.localPosition, t);
  result.localRotation = engine::Quat::ToEuler(
      engine::Quat::Lerp(engine::Quat::Euler(a.localRotation), engine::Quat::Euler(b.localRotation), t));
  result.fov = engine::Lerp(a.fov, b.fov, t);
  return result;
}

}  // namespace Corvo::Core
