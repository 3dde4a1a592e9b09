#pragma once
// Turns its object at a constant angular velocity, about its own or the world axes.
#include "core/utils/update_type.h"
#include "engine/math/math.h"
#include "engine/object/component.h"

namespace Corvo::Utils {

class Rotator : public engine::Behaviour {
 public:
  bool resetRotationOnEnable = true;
  bool isLocal = true;
  engine::Vector3 angularVelocity{0, 0, 0};  // degrees per second about x, y, z
  UpdateType updateType = UpdateType::Normal;

  // Remembers the local rotation the object has at creation.
  void OnCreate() override;
  // Goes back to the creation rotation when resetRotationOnEnable is set.
  void OnEnable() override;
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnLateFrame() override;

  [[nodiscard]] const engine::Quaternion& enableLocalRotation() const { return enableLocalRotation_; }

 private:
  engine::Quaternion enableLocalRotation_{1, 0, 0, 0};
};

// Turns `transform` by angularVelocity * deltaTime degrees about its own or the world axes.
void RotateBy(engine::Transform& transform, const engine::Vector3& angularVelocity, bool isLocal, float deltaTime);

}  // namespace Corvo::Utils
