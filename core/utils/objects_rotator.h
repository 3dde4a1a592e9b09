#pragma once
// Turns batches of objects, each batch at its own constant angular velocity.
#include <vector>

#include "core/utils/update_type.h"
#include "engine/math/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {
class Transform;
}

namespace Corvo::Utils {

class ObjectsRotator : public engine::Behaviour {
 public:
  struct ObjectsBatch {
    bool isLocal = true;
    engine::Vector3 angularVelocity{0, 0, 0};  // degrees per second
    std::vector<engine::Ref<engine::Transform>> objects;
  };

  UpdateType updateType = UpdateType::Normal;
  std::vector<ObjectsBatch> batches;

  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnLateFrame() override;

  // Every batch in order, every object of it in order (objects that are gone are skipped).
  void RotateUtil(float deltaTime);
  static void RotateBatchUtil(ObjectsBatch& batch, float deltaTime);
  // Editor action: appends a batch with default settings holding every active descendant of this
  // object, in hierarchy order, without this object itself.
  void AddAllChildrenToNewBatch();
};

}  // namespace Corvo::Utils
