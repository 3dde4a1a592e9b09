/*
 * Holds the body's settings and motion state in component fields and mirrors them to a Bullet body
 * once one exists. Before that, setters and forces change only the fields; afterwards velocities
 * and forces go straight to Bullet, while property changes raise dirty flags on the shared data_
 * record. Getters follow the same split, so a caller can use the component whether or not Bullet
 * has a body for it. Enabling registers with the physics world, and disabling or destruction
 * unregisters.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/loop/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_impl.h"
#include "engine/scene/transform.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Setters call this before storing anything, so a NaN or infinity is logged and dropped and the
// previous value stays in force.
bool CheckFinite(const Rigidbody& r, const char* what, const Vector3& v) {
  if (Finite(v)) return true;
  Log::Error(std::string("Rigidbody ") + what + " must be finite: " + ToString(v) + "; ignored", r.name());
  return false;
}
bool CheckFinite(const Rigidbody& r, const char* what, float v) {
  if (std::isfinite(v)) return true;
  Log::Error(std::string("Rigidbody ") + what + " must be a finite number; ignored", r.name());
  return false;
}
}  // namespace

const char* ToString(ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: return "Force";
    case ForceMode::Acceleration: return "Acceleration";
    case ForceMode::Impulse: return "Impulse";
    case ForceMode::VelocityChange: return "VelocityChange";
  }
  // Reached only when the value matches no enumerator, such as one cast from an integer.
  return "?";
}

const char* ToString(CollisionDetectionMode mode) {
  switch (mode) {
    case CollisionDetectionMode::Discrete: return "Discrete";
    case CollisionDetectionMode::Continuous: return "Continuous";
    case CollisionDetectionMode::ContinuousDynamic: return "ContinuousDynamic";
    case CollisionDetectionMode::ContinuousSpeculative: return "ContinuousSpeculative";
  }
  return "?";
}

Rigidbody::~Rigidbody() {
  // Goes through the world recorded in data_ rather than Engine::Current(), so destruction does
  // not depend on a current engine. A null data_ means there is nothing to unregister.
  if (data_) data_->world->RemoveBody(data_);
}

void Rigidbody::OnEnable() { Engine::Current().System<PhysicsWorld>().impl().AddBody(this); }

void Rigidbody::OnDisable() {
  if (data_) data_->world->RemoveBody(data_);
}

void Rigidbody::MarkProps() {
  // With no data_ there is no record to flag; the new value simply stays in its field.
  if (data_) data_->propsDirty = true;
}

Vector3 Rigidbody::LinearFactor() const {
  using C = RigidbodyConstraints;
  // A per-axis mask: 0 for a frozen axis, 1 for a free one. Freezing only Y gives (1, 0, 1), which
  // turns a velocity of (3, 4, 5) into (3, 0, 5).
  return {HasAll(constraints_, C::FreezePositionX) ? 0.f : 1.f, HasAll(constraints_, C::FreezePositionY) ? 0.f : 1.f,
          HasAll(constraints_, C::FreezePositionZ) ? 0.f : 1.f};
}

Vector3 Rigidbody::AngularFactor() const {
  using C = RigidbodyConstraints;
  return {HasAll(constraints_, C::FreezeRotationX) ? 0.f : 1.f, HasAll(constraints_, C::FreezeRotationY) ? 0.f : 1.f,
          HasAll(constraints_, C::FreezeRotationZ) ? 0.f : 1.f};
}

void Rigidbody::SetMass(float mass) {
  if (!CheckFinite(*this, "mass", mass)) return;
  // Zero and negative masses become 1e-7, which keeps the division in AddForce defined. The finite
  // check has to come first because clamp would let NaN through.
  mass_ = std::clamp(mass, 1e-7f, 1e9f);
  MarkProps();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  // Raises the structure flag, not the property flag that the other setters use. The early return
  // above spares an unchanged value that work.
  if (data_) data_->structureDirty = true;
}

void Rigidbody::SetUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  MarkProps();
}

void Rigidbody::SetDrag(float drag) {
  if (!CheckFinite(*this, "drag", drag)) return;
  drag_ = std::max(drag, 0.f);
  MarkProps();
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!CheckFinite(*this, "angular drag", drag)) return;
  angularDrag_ = std::max(drag, 0.f);
  MarkProps();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  // Bits outside FreezeAll are discarded, then the stored velocities lose their components on
  // frozen axes.
  constraints_ = c & RigidbodyConstraints::FreezeAll;
  velocity_ *= LinearFactor();
  angularVelocity_ *= AngularFactor();
  MarkProps();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  SetConstraints(freeze ? constraints_ | RigidbodyConstraints::FreezeRotation
                        : constraints_ & ~RigidbodyConstraints::FreezeRotation);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  detection_ = mode;
  MarkProps();
}

Vector3 Rigidbody::velocity() const {
  // Once the Bullet body exists its velocity is the one that counts, since simulation changes it
  // without going through SetVelocity.
  if (data_ && data_->rb) return FromBt(data_->rb->getLinearVelocity());
  return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (!CheckFinite(*this, "velocity", v)) return;
  velocity_ = v * LinearFactor();
  if (velocity_ != Vec3::zero) sleeping_ = false;
  if (data_ && data_->rb) {
    data_->rb->setLinearVelocity(ToBt(velocity_));
    // A zero velocity is still written but does not wake the body, so stopping a sleeping body
    // leaves it asleep.
    if (velocity_ != Vec3::zero) data_->rb->activate();
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (data_ && data_->rb) return FromBt(data_->rb->getAngularVelocity());
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (!CheckFinite(*this, "angular velocity", w)) return;
  angularVelocity_ = w * AngularFactor();
  if (data_ && data_->rb) {
    data_->rb->setAngularVelocity(ToBt(angularVelocity_));
    if (angularVelocity_ != Vec3::zero) data_->rb->activate();
  }
}

Vector3 Rigidbody::position() const {
  // Reads the pose from Bullet, which can differ from the transform if code has moved the
  // transform since the last step.
  if (data_ && data_->rb) return FromBt(physics_detail::Pivot(*data_).getOrigin());
  return transform()->position();
}

Quaternion Rigidbody::rotation() const {
  if (data_ && data_->rb) return FromBt(physics_detail::Pivot(*data_).getRotation());
  return transform()->rotation();
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!CheckFinite(*this, "MovePosition target", p)) return;
  // Only records the target, so position() does not change yet. A second call before the target is
  // applied replaces the first.
  movePosition_ = p;
  hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  // The squared length is tested, so anything shorter than about 1e-6 is rejected; normalizing it
  // would divide by almost zero.
  if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
      glm::dot(q, q) < 1e-12f) {
    Log::Error("Rigidbody MoveRotation target must be a finite, non-zero quaternion; ignored", name());
    return;
  }
  moveRotation_ = Quat::Normalized(q);
  hasMoveRotation_ = true;
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
  // Kinematic bodies ignore forces silently; only non-finite input is logged.
  if (!CheckFinite(*this, "force", f) || isKinematic_) return;
  const Vector3 lf = LinearFactor();
  btRigidBody* rb = data_ ? data_->rb.get() : nullptr;
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
      // Acceleration is turned into a force by multiplying by mass: with mass 2, an acceleration
      // of 10 becomes a force of 20. Bullet gathers forces until the step, so several calls add
      // up.
      const Vector3 force = mode == ForceMode::Force ? f : f * mass_;
      if (rb) rb->applyCentralForce(ToBt(force));  // Bullet masks it with the linear factor
      else pendingForce_ += force;
      break;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
      // Impulse and VelocityChange act at once as a velocity difference: an impulse of 6 on mass 2
      // adds 3. The mask is applied by hand here because setLinearVelocity does not apply the
      // linear factor.
      const Vector3 dv = (mode == ForceMode::Impulse ? f / mass_ : f) * lf;
      if (rb) rb->setLinearVelocity(rb->getLinearVelocity() + ToBt(dv));
      else velocity_ += dv;
      break;
    }
  }
  // Bullet does not integrate a sleeping body, so without this the push would have no effect until
  // something else woke it.
  if (rb) rb->activate();
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
  if (!CheckFinite(*this, "torque", t) || isKinematic_) return;
  const Vector3 af = AngularFactor();
  btRigidBody* rb = data_ ? data_->rb.get() : nullptr;
  switch (mode) {
    case ForceMode::Force:
      // Bullet applies the angular factor itself in applyTorque, so the torque is passed unmasked.
      if (rb) rb->applyTorque(ToBt(t));
      else pendingTorque_ += t;
      break;
    case ForceMode::Impulse:
      if (rb) rb->applyTorqueImpulse(ToBt(t));
      break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // An acceleration over one step changes the angular velocity by a × step.
      const Vector3 dw = (mode == ForceMode::Acceleration ? t * Time::fixedDeltaTime() : t) * af;
      // Added straight to the angular velocity, so the inertia tensor plays no part and the body's
      // shape does not alter the result.
      if (rb) rb->setAngularVelocity(rb->getAngularVelocity() + ToBt(dw));
      else angularVelocity_ += dw;
      break;
    }
  }
  if (rb) rb->activate();
}

void Rigidbody::Sleep() {
  sleeping_ = true;
  // The stored velocities are cleared too, so they agree with the Bullet body, which is stopped
  // before its state is set to sleeping.
  velocity_ = angularVelocity_ = Vec3::zero;
  if (data_ && data_->rb && !isKinematic_) {
    data_->rb->setLinearVelocity(btVector3(0, 0, 0));
    data_->rb->setAngularVelocity(btVector3(0, 0, 0));
    data_->rb->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  sleeping_ = false;
  // Passing true forces activation even for kinematic bodies, which a plain activate() skips.
  if (data_ && data_->rb) data_->rb->activate(true);
}

bool Rigidbody::IsSleeping() const {
  // Bullet can put a body to sleep or wake it on its own, so its state takes precedence over
  // sleeping_.
  if (data_ && data_->rb) return data_->rb->getActivationState() == ISLAND_SLEEPING;
  return sleeping_;
}

}  // namespace engine
