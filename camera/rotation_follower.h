#pragma once
// RotationFollower: keeps its object turned like a target, optionally smoothed.
//
// updateType as for PositionFollower. With useLerp the rotation moves from its own towards the
// target's by the linear quaternion interpolation at lerp × dt (clamped to [0, 1]); without it the
// rotation becomes the target's. Without a target nothing turns.
#include "core/base/base.h"
#include "core/utils/update_type.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

class RotationFollower : public Core::Base {
 public:
  engine::Ref<engine::Transform> target;
  UpdateType updateType = UpdateType::Normal;
  bool useLerp = false;
  float lerp = 1.f;  // rate per second

  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnLateFrame() override;

  // One follow step of dt seconds.
  void UpdateRotation(float dt);

  static void Fields(engine::FieldVisitor& v, RotationFollower& self);
};

}  // namespace Corvo::Utils
