/*
 * Funnels three loop hooks into UpdatePosition; each hook tests updateType, so at most one of them
 * moves the object for a given setting.
 */
#include "camera/position_follower.h"

#include "engine/loop/time.h"

namespace Corvo::Utils {

void PositionFollower::OnFrame() {
  if (updateType == UpdateType::Normal) UpdatePosition(engine::Time::deltaTime());
}

void PositionFollower::OnPhysicsStep() {
  if (updateType == UpdateType::Fixed) UpdatePosition(engine::Time::fixedDeltaTime());
}

void PositionFollower::OnLateFrame() {
  if (updateType == UpdateType::Late) UpdatePosition(engine::Time::deltaTime());
}

void PositionFollower::UpdatePosition(float dt) {
  engine::Transform* followed = target.Get();
  if (!followed) return;
  const engine::Vector3 q = followed->position();
  if (!useLerp) {
    transform()->SetPosition(q);
    return;
  }
  const engine::Vector3 p = transform()->position();
  // Each step covers a fraction of the gap that remains: with lerp.x 5 and dt 0.02 the fraction is
  // 0.1, so a gap of 10 shrinks to 9. The clamp keeps a long frame from overshooting.
  transform()->SetPosition({engine::Lerp(p.x, q.x, engine::Clamp01(lerp.x * dt)),
                            engine::Lerp(p.y, q.y, engine::Clamp01(lerp.y * dt)),
                            engine::Lerp(p.z, q.z, engine::Clamp01(lerp.z * dt))});
}

void PositionFollower::Fields(engine::FieldVisitor& v, PositionFollower& self) {
  v("target", self.target);
  v("updateType", self.updateType);
  v("useLerp", self.useLerp);
  v("lerp", self.lerp);
}

}  // namespace Corvo::Utils
