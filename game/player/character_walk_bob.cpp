/*
 * Builds the walk pose from measured ground movement instead of from input. Creation stores the
 * rest pose, enabling restarts the measurement at the current position, and each late frame
 * updates an amount and a phase that Apply combines with the stored pose. Since the pose is
 * rebuilt from rest each time, rounding errors do not pile up in the transforms.
 */
#include "game/player/character_walk_bob.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/time.h"
#include "engine/scene/transform.h"

namespace Brightfold {

namespace {
constexpr float kTwoPi = 6.28318530718f;
// Below this the walk counts as over and the rest pose is put back exactly.
constexpr float kRestAmount = 1e-3f;
}  // namespace

void CharacterWalkBob::LimbSwing::Fields(engine::FieldVisitor& v, LimbSwing& self) {
  v("limb", self.limb);
  v("degrees", self.degrees);
}

void CharacterWalkBob::Fields(engine::FieldVisitor& v, CharacterWalkBob& self) {
  v("figure", self.figure);
  v("swings", self.swings);
  v("strideLength", self.strideLength);
  v("bobHeight", self.bobHeight);
  v("swayDegrees", self.swayDegrees);
  v("fullSpeed", self.fullSpeed);
  v("settleRate", self.settleRate);
  v("teleportDistance", self.teleportDistance);
}

void CharacterWalkBob::OnCreate() {
  if (figure) {
    restPosition_ = figure->localPosition();
    restRotation_ = figure->localRotation();
  }
  limbRest_.clear();
  // A swing without a limb still gets an identity entry, so both lists keep the same indexes.
  for (const auto& s : swings) limbRest_.push_back(s.limb ? s.limb->localRotation() : engine::Quaternion(1, 0, 0, 0));
}

void CharacterWalkBob::OnEnable() {
  lastPosition_ = transform()->position();
  amount_ = 0.f;
  phase_ = 0.f;
  Apply();
}

void CharacterWalkBob::OnLateFrame() {
  const float dt = engine::Time::deltaTime();
  const engine::Vector3 position = transform()->position();
  const float dx = position.x - lastPosition_.x, dz = position.z - lastPosition_.z;
  // Stored before the early return, so movement during a frame of zero time is dropped and not
  // counted later.
  lastPosition_ = position;
  if (dt <= 0.f) return;
  float moved = std::sqrt(dx * dx + dz * dz);
  if (moved > teleportDistance) moved = 0.f;

  // With the defaults, 0.05 m in 0.025 s is 2 m/s, so the target is 0.5; from 0 the amount then
  // rises by a quarter of the gap, to 0.125.
  const float target = fullSpeed > 0.f ? std::clamp(moved / dt / fullSpeed, 0.f, 1.f) : 0.f;
  amount_ += (target - amount_) * std::min(1.f, settleRate * dt);
  // Easing only closes part of the gap per frame, so without this cut-off the amount could linger
  // just above 0.
  if (target == 0.f && amount_ < kRestAmount) amount_ = 0.f;
  if (strideLength > 0.f) phase_ = std::fmod(phase_ + moved / strideLength * kTwoPi, kTwoPi);
  Apply();
}

void CharacterWalkBob::Apply() {
  const float s = std::sin(phase_);
  if (figure) {
    // Lifted at both steps of a stride, rolled towards the side of the foot that is down.
    figure->SetLocalPosition(restPosition_ + engine::Vector3(0, amount_ * bobHeight * std::fabs(s), 0));
    figure->SetLocalRotation(restRotation_ * engine::Quat::Euler(0, 0, amount_ * swayDegrees * s));
  }
  for (std::size_t i = 0; i < swings.size() && i < limbRest_.size(); ++i) {
    if (!swings[i].limb) continue;
    swings[i].limb->SetLocalRotation(limbRest_[i] * engine::Quat::Euler(amount_ * swings[i].degrees * s, 0, 0));
  }
}

}  // namespace Brightfold
