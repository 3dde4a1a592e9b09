#pragma once
// Remembers its object's parent and local pose so that the object can be detached and put back.
#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {
class Transform;
}

namespace Corvo::Utils {

class ParentRestore : public engine::Behaviour {
 public:
  // Records the parent, local position and local Euler angles.
  void Save();
  // Re-attaches to the recorded parent (the scene root when it had none or it is gone), then sets
  // the recorded local position and Euler angles.
  void Restore();
  // Detaches to the scene root, keeping the world pose.
  void Unparent();

  [[nodiscard]] engine::Transform* parent() const { return parent_.Get(); }
  [[nodiscard]] const engine::Vector3& localPosition() const { return localPosition_; }
  [[nodiscard]] const engine::Vector3& localEulerAngles() const { return localEulerAngles_; }

 private:
  engine::Ref<engine::Transform> parent_;
  engine::Vector3 localPosition_{0, 0, 0};
  engine::Vector3 localEulerAngles_{0, 0, 0};
};

}  // namespace Corvo::Utils
