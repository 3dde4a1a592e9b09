#pragma once
// 2D rigid body as data. Nothing simulates 2D physics: the values are stored and read back by
// the components that switch whole hierarchies (ragdoll tools) and by whatever drives the bodies.
#include "engine/math/math.h"
#include "engine/object/component.h"

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D final : public Component {
 public:

  [[nodiscard]] const Vector2& velocity() const { return velocity_; }
  void SetVelocity(const Vector2& v) { velocity_ = v; }
  // Degrees per second about the z axis.
  [[nodiscard]] float angularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(float degreesPerSecond) { angularVelocity_ = degreesPerSecond; }

  [[nodiscard]] RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D t) { bodyType_ = t; }
  // Kinematic is one of the body types; setting it false makes the body dynamic.
  [[nodiscard]] bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  void SetIsKinematic(bool kinematic) { bodyType_ = kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }

  // A body that is not simulated takes part in nothing (no contacts, no motion).
  [[nodiscard]] bool simulated() const { return simulated_; }
  void SetSimulated(bool s) { simulated_ = s; }

  [[nodiscard]] float mass() const { return mass_; }
  void SetMass(float m) { mass_ = m > 0.0001f ? m : 0.0001f; }
  [[nodiscard]] float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float s) { gravityScale_ = s; }

 private:
  Vector2 velocity_{0, 0};
  float angularVelocity_ = 0.f;
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  bool simulated_ = true;
  float mass_ = 1.f;
  float gravityScale_ = 1.f;
};

}  // namespace engine
