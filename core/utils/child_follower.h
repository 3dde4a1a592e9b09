#pragma once
// Moves its object onto a child that has drifted away and puts the child back into its saved
// local pose, so that the pair ends where the child was.
#include "core/base/base.h"
#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {
class Transform;
}

namespace Corvo::Utils {

class ChildFollower : public Corvo::Core::Base {
 public:
  void SetChild(engine::Transform* child);
  [[nodiscard]] engine::Transform* child() const;

  // Records the child's local position and rotation.
  void Save();
  // Places this object so that the child, back in its saved local pose, keeps its current world
  // pose. Exact for an object of unit scale.
  void Restore();

  [[nodiscard]] const engine::Vector3& originalLocalPosition() const { return originalLocalPosition_; }
  [[nodiscard]] const engine::Quaternion& originalLocalRotation() const { return originalLocalRotation_; }

 private:
  engine::Ref<engine::Transform> child_;
  engine::Vector3 originalLocalPosition_{0, 0, 0};
  engine::Quaternion originalLocalRotation_{1, 0, 0, 0};
};

}  // namespace Corvo::Utils
