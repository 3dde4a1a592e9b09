#pragma once
// StateMachineCamera: blends the engine camera on its own object between stored poses
// (StateMachineCameraState: local position, local Euler rotation, field of view).
//
// There is no stored current state: each ChangeState replaces whatever blend was running.
//   ChangeStateInstantly(s)  kill every sequence, then take s's pose at once (a fov of 0 keeps
//                            the current field of view).
//   ChangeState(s[, done])   kill every sequence (uncompleted); after s.delay seconds start three
//                            blends over s.duration, each eased with s.ease and stepped in
//                            updateType: the field of view (skipped when s.fov is 0), the local
//                            position and the local rotation; `done` runs when the rotation ends.
//   LerpToState(s, t)        one step of the way: position, rotation and field of view move the
//                            fraction t (clamped to [0, 1]) towards s; here a fov of 0 is a target
//                            like any other.
//   CalculateTransitionState(a, b, t)   the pose between a and b at t (clamped), with no delay,
//                            no duration and the default ease.
// Camera() is the engine camera found at the creation of the last state-machine camera; the
// canvas uses it to place screen elements over world points.
#include <functional>

#include "game/settings/camera_state.h"
#include "core/base/base.h"
#include "core/utils/update_type.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace engine {
class Camera;
}

namespace Corvo::Core {

class StateMachineCamera : public Base {
 public:
  // The update loop that drives the blend tweens.
  Utils::UpdateType updateType = Utils::UpdateType::Normal;

  [[nodiscard]] static engine::Camera* Camera();

  void OnCreate() override;
  virtual void ChangeStateInstantly(const StateMachineCameraState& state);
  virtual void ChangeState(const StateMachineCameraState& state);
  virtual void ChangeState(const StateMachineCameraState& state, std::function<void()> callback);
  virtual void LerpToState(const StateMachineCameraState& state, float t);
  [[nodiscard]] virtual StateMachineCameraState CalculateTransitionState(const StateMachineCameraState& a,
                                                                         const StateMachineCameraState& b, float t);

  // The engine camera on this object, or nullptr.
  [[nodiscard]] engine::Camera* OwnCamera() const { return camera_.Get(); }

  static void Fields(engine::FieldVisitor& v, StateMachineCamera& self) { v("updateType", self.updateType); }

 private:
  void StartBlend(const StateMachineCameraState& state, const std::function<void()>& callback);
  static void ResetCamera();

  engine::Ref<engine::Camera> camera_;
  static inline engine::Ref<engine::Camera> s_camera;
};

}  // namespace Corvo::Core
