#pragma once
// PositionFollower: keeps its object on a target's world position, smoothed per axis.
//
// updateType picks the loop that moves it: Normal every frame and Late after every frame's
// updates (both with the frame time), Fixed every physics step (with the step length), Manual
// never by itself (call UpdatePosition). With useLerp each axis moves from its own position
// towards the target's by the fraction lerp[axis] × dt, clamped to [0, 1]; without it the object
// jumps onto the target. Without a target nothing moves.
#include "core/base/base.h"
#include "core/utils/update_type.h"
#include "engine/content/field_visitor.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

class PositionFollower : public Core::Base {
 public:
  engine::Ref<engine::Transform> target;
  UpdateType updateType = UpdateType::Normal;
  bool useLerp = false;
  engine::Vector3 lerp{1, 1, 1};  // per-axis rates per second

  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;

  // One follow step of dt seconds.
  void UpdatePosition(float dt);

  static void Fields(engine::FieldVisitor& v, PositionFollower& self);
};

}  // namespace Corvo::Utils
