#pragma once
// A snapshot of one transform's parent and local pose, to be put back later.
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

class TransformStateSaver {
 public:
  explicit TransformStateSaver(engine::Transform* transform) : transform_(transform) {}

  // Records the local position, rotation, scale and the parent.
  void Save();
  // RestoreParent, then local position, rotation and scale, in that order.
  void Restore();
  // Re-attaches to the recorded parent keeping the world pose for the moment (a recorded parent
  // that no longer exists, like none, leaves the object at the scene root).
  void RestoreParent();
  void RestoreLocalPosition();
  void RestoreLocalRotation();
  void RestoreScale();

  [[nodiscard]] engine::Transform* transform() const { return transform_.Get(); }
  [[nodiscard]] engine::Transform* parent() const { return parent_.Get(); }
  [[nodiscard]] const engine::Vector3& localPosition() const { return localPosition_; }
  [[nodiscard]] const engine::Quaternion& localRotation() const { return localRotation_; }
  [[nodiscard]] const engine::Vector3& localScale() const { return localScale_; }

 private:
  engine::Ref<engine::Transform> transform_;
  engine::Ref<engine::Transform> parent_;
  engine::Vector3 localPosition_{0, 0, 0};
  engine::Quaternion localRotation_{1, 0, 0, 0};
  engine::Vector3 localScale_{1, 1, 1};
};

}  // namespace Corvo::Utils
