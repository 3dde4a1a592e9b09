#pragma once
// Rigidbody: makes its object (and the colliders on it and below it) a simulated body.
//
// Each physics step the body's transform is compared with the pose the physics world last wrote
// to it; if code moved it (a teleport, a tween, a kinematic body driven by its transform) the new
// pose is taken over before simulating. After the step a dynamic body's pose is written back to
// its transform. A kinematic body is moved only by code: through its transform (a teleport, it
// pushes nothing on its way) or through MovePosition/MoveRotation (swept: bodies in its path are
// pushed, and its transform reaches the target after the step).
//
// Centre of mass: the centre of the collider for a body with one solid (non-trigger) collider,
// the transform's origin for a body with several. position()/rotation() and MovePosition refer to
// the transform's pose (the pivot). Velocities are in world units (and radians) per second, the
// linear velocity is that of the centre of mass. Contacts use friction 0.6 and no bounce.
// Settings take effect at the next physics step; velocities and forces at once.
#include <cstdint>

#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {

namespace physics_detail {
struct BodyData;
struct WorldImpl;
}  // namespace physics_detail

enum class ForceMode {
  Force,          // continuous force (mass × distance / s²) applied over the next step
  Acceleration,   // continuous acceleration, independent of mass
  Impulse,        // instant change of momentum
  VelocityChange  // instant change of velocity, independent of mass
};

// Bullet has one continuous method (a swept sphere inside the body's shapes); every continuous
// mode uses it, Discrete switches it off.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

enum class RigidbodyConstraints : std::uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr RigidbodyConstraints operator~(RigidbodyConstraints a) {
  return static_cast<RigidbodyConstraints>(~static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(RigidbodyConstraints::FreezeAll));
}
// True when every flag of `flags` is set in `value`.
constexpr bool HasAll(RigidbodyConstraints value, RigidbodyConstraints flags) { return (value & flags) == flags; }

[[nodiscard]] const char* ToString(ForceMode mode);
[[nodiscard]] const char* ToString(CollisionDetectionMode mode);

class Rigidbody final : public Behaviour {
 public:
  ~Rigidbody() override;

  // Mass in [1e-7, 1e9]; out-of-range values are clamped, NaN and infinity rejected.
  [[nodiscard]] float mass() const { return mass_; }
  void SetMass(float mass);
  [[nodiscard]] bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  [[nodiscard]] bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Linear and angular drag: each step velocity is multiplied by 1 / (1 + step × drag).
  [[nodiscard]] float drag() const { return drag_; }
  void SetDrag(float drag);
  [[nodiscard]] float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  [[nodiscard]] Vector3 velocity() const;
  // Frozen position axes keep a zero velocity.
  void SetVelocity(const Vector3& v);
  // Radians per second about each world axis.
  [[nodiscard]] Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);

  [[nodiscard]] RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  [[nodiscard]] bool freezeRotation() const { return HasAll(constraints_, RigidbodyConstraints::FreezeRotation); }
  void SetFreezeRotation(bool freeze);

  [[nodiscard]] CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void SetCollisionDetectionMode(CollisionDetectionMode mode);

  // The pose of the body's transform as simulated (its transform's pose until first simulated).
  [[nodiscard]] Vector3 position() const;
  [[nodiscard]] Quaternion rotation() const;
  // Moves the body at the next step: a kinematic body sweeps there, a dynamic one is placed there.
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  void Sleep();
  void WakeUp();
  [[nodiscard]] bool IsSleeping() const;

  void OnEnable() final;
  void OnDisable() final;

 private:
  friend struct physics_detail::WorldImpl;
  void MarkProps();
  [[nodiscard]] Vector3 LinearFactor() const;
  [[nodiscard]] Vector3 AngularFactor() const;

  physics_detail::BodyData* data_ = nullptr;  // set while registered with the physics world
  float mass_ = 1.f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.f;
  float angularDrag_ = 0.05f;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  // Kept while the body is not in the simulation (before its first step, while disabled).
  Vector3 velocity_{0, 0, 0};
  Vector3 angularVelocity_{0, 0, 0};
  Vector3 pendingForce_{0, 0, 0};
  Vector3 pendingTorque_{0, 0, 0};
  bool sleeping_ = false;
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vector3 movePosition_{0, 0, 0};
  Quaternion moveRotation_{1, 0, 0, 0};
};

}  // namespace engine
