/*
 * Turns the object from the one loop hook that matches updateType, through UpdateRotation, which
 * the other hooks leave alone.
 */
#include "camera/rotation_follower.h"

#include "engine/loop/time.h"
#include "engine/math/math.h"

namespace Corvo::Utils {

void RotationFollower::OnFrame() {
  if (updateType == UpdateType::Normal) UpdateRotation(engine::Time::deltaTime());
}

void RotationFollower::OnPhysicsStep() {
  if (updateType == UpdateType::Fixed) UpdateRotation(engine::Time::fixedDeltaTime());
}

void RotationFollower::OnLateFrame() {
  if (updateType == UpdateType::Late) UpdateRotation(engine::Time::deltaTime());
}

void RotationFollower::UpdateRotation(float dt) {
  engine::Transform* followed = target.Get();
  if (!followed) return;
  if (!useLerp) {
    transform()->SetRotation(followed->rotation());
    return;
  }
  // Starts from the current rotation each time, so the turn slows as it nears the target: with
  // lerp 4 and dt 0.025 a step covers a tenth of what is left.
  transform()->SetRotation(engine::Quat::Lerp(transform()->rotation(), followed->rotation(), lerp * dt));
}

void RotationFollower::Fields(engine::FieldVisitor& v, RotationFollower& self) {
  v("target", self.target);
  v("updateType", self.updateType);
  v("useLerp", self.useLerp);
  v("lerp", self.lerp);
}

}  // namespace Corvo::Utils
