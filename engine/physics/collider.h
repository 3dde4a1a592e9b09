#pragma once
// Colliders: box, sphere and capsule shapes that take part in physics.
//
// A collider belongs to the nearest enabled Rigidbody on its own object or an ancestor; all the
// colliders of one body move with it as one compound shape. A collider without a body is static.
// The shape is given in the collider's local space (centre and dimensions) and follows the world
// scale of its transform: a box scales per axis, a sphere's radius by the largest axis, a capsule's
// radius by the larger of its two cross axes and its height by its own axis.
//
// Timing: a collider enabled (or changed: trigger flag, shape, layer, scale) takes part from the
// next physics step on, and queries see it at once. A disabled, deactivated or destroyed collider
// leaves the simulation and the queries at once; trigger exits for it follow at the next step.
// Moving a collider's transform by code takes effect at the next physics step (or at
// Physics::SyncTransforms). A static collider moved by code does not wake bodies sleeping on it;
// give it a kinematic Rigidbody to carry bodies along.
#include <cstdint>

#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/render/geometry.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct ColliderData;
struct WorldImpl;
}

// What a collider's shape is made of, in its own local space.
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vector3 center{0, 0, 0};
  Vector3 size{1, 1, 1};  // box
  float radius = 0.5f;    // sphere, capsule
  float height = 2.f;     // capsule, end to end including the caps
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
  bool operator==(const ColliderShape&) const = default;
};

class Collider : public Behaviour {
 public:
  ~Collider() override;

  // A trigger takes part in no contacts; it reports overlaps through OnTriggerEnter/Stay/Exit.
  [[nodiscard]] bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);

  // The body this collider belongs to: the nearest enabled Rigidbody on its object or an
  // ancestor, or nullptr.
  [[nodiscard]] Rigidbody* attachedRigidbody() const;

  // World-space box around the collider as last placed in the physics world; empty (zero) while
  // the collider is not enabled and active.
  [[nodiscard]] Bounds bounds() const;

  [[nodiscard]] virtual ColliderShape shape() const = 0;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // Subclasses call this after changing a shape parameter.
  void ShapeChanged();
  // Logs an error naming the property and returns false for NaN or infinite values.
  bool CheckFinite(const char* property, float value) const;
  bool CheckFinite(const char* property, const Vector3& value) const;

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::ColliderData* data_ = nullptr;  // set while registered with the physics world
  bool isTrigger_ = false;
};

class BoxCollider final : public Collider {
 public:
  [[nodiscard]] const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);
  // Edge lengths; negative values are taken as 0.
  [[nodiscard]] const Vector3& size() const { return size_; }
  void SetSize(const Vector3& s);
  [[nodiscard]] ColliderShape shape() const override;

 private:
  Vector3 center_{0, 0, 0};
  Vector3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  [[nodiscard]] const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);
  // Negative values are taken as 0.
  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float r);
  [[nodiscard]] ColliderShape shape() const override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
};

// A capsule along one local axis: `height` is the full length including both caps; a height
// below 2 × radius gives a sphere.
class CapsuleCollider final : public Collider {
 public:
  [[nodiscard]] const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& c);
  [[nodiscard]] float radius() const { return radius_; }
  void SetRadius(float r);
  [[nodiscard]] float height() const { return height_; }
  void SetHeight(float h);
  // 0 = x, 1 = y, 2 = z; other values are rejected with an error.
  [[nodiscard]] int direction() const { return direction_; }
  void SetDirection(int axis);
  [[nodiscard]] ColliderShape shape() const override;

 private:
  Vector3 center_{0, 0, 0};
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
};

}  // namespace engine
