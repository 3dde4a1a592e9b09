/*
 * Turns the object once per matching update phase. The three callbacks each compare updateType
 * with their own phase, so a single setting drives just one of them and Manual drives none.
 * OnCreate must run before OnEnable, which puts back the rotation saved there.
 */
#include "core/utils/rotator.h"

#include "engine/loop/time.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

void RotateBy(engine::Transform& transform, const engine::Vector3& angularVelocity, bool isLocal, float deltaTime) {
  transform.Rotate(angularVelocity * deltaTime, isLocal ? engine::Space::Self : engine::Space::World);
}

void Rotator::OnCreate() { enableLocalRotation_ = transform()->localRotation(); }

void Rotator::OnEnable() {
  if (resetRotationOnEnable) transform()->SetLocalRotation(enableLocalRotation_);
}

void Rotator::OnPhysicsStep() {
  // Uses the physics step time: 90 degrees per second with a 0.02 s step turns 1.8 degrees.
  if (updateType == UpdateType::Fixed) RotateBy(*transform(), angularVelocity, isLocal, engine::Time::fixedDeltaTime());
}

void Rotator::OnFrame() {
  if (updateType == UpdateType::Normal) RotateBy(*transform(), angularVelocity, isLocal, engine::Time::deltaTime());
}

void Rotator::OnLateFrame() {
  if (updateType == UpdateType::Late) RotateBy(*transform(), angularVelocity, isLocal, engine::Time::deltaTime());
}

}  // namespace Corvo::Utils
