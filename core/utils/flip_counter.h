#pragma once
// Counts half turns of an object about an axis: each time the watched object's up axis comes
// within angleThreshold of the reference axis or its opposite, after having left both.
#include <functional>

#include "core/base/base.h"
#include "core/utils/update_type.h"
#include "engine/loop/routine.h"
#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {
class Transform;
}

namespace Corvo::Utils {

class FlipCounter : public Corvo::Core::Base {
 public:
  float angleThreshold = 20.f;                 // degrees
  UpdateType updateType = UpdateType::Fixed;   // Fixed: every physics step; anything else: every frame
  std::function<void()> onFlipCountChanged;    // may be empty

  // The object whose up axis is watched; this object when none is set.
  void SetRoot(engine::Transform* root);
  [[nodiscard]] engine::Transform* root() const;

  void SetFlipDirectionChecker(const engine::Vector3& axis) { loopDirectionChecker_ = axis; }
  void ResetCounter() { semiFlipsCount_ = 0; }
  // Starts the counting routine; the starting pose is never counted.
  void StartCount();
  // Stops every routine of this component.
  void StopCount();
  [[nodiscard]] int GetSemiFlipsCount() const { return semiFlipsCount_; }
  [[nodiscard]] int GetFullFlipsCount() const { return semiFlipsCount_ / 2; }

  [[nodiscard]] bool wasNearFlip() const { return wasNearFlip_; }
  [[nodiscard]] const engine::Vector3& loopDirectionChecker() const { return loopDirectionChecker_; }

 private:
  engine::Routine CountRoutine();
  [[nodiscard]] bool IsNearFlip() const;

  engine::Ref<engine::Transform> root_;
  bool wasNearFlip_ = false;
  int semiFlipsCount_ = 0;
  engine::Vector3 loopDirectionChecker_{0, 1, 0};
};

}  // namespace Corvo::Utils
