#pragma once
// IndexablePosition: the slot layout of a holder of items (a pile, the carried stack, a conveyor).
// For a slot number (from 0) it answers where an item in that slot goes: the transform to parent it
// to (none: the scene root, and the position and rotation are then world values), its uniform
// scale, its local position and its local rotation. Holders pick the slot numbers; items fly or
// snap to these values (IConsumable).
#include "core/base/base.h"
#include "engine/math/math.h"

namespace engine {
class Transform;
}

namespace Brightfold {

class IndexablePosition : public Corvo::Core::Base {
 public:
  [[nodiscard]] virtual engine::Transform* GetIndexableParent(int index) = 0;
  [[nodiscard]] virtual float GetIndexableScale(int index) = 0;
  [[nodiscard]] virtual engine::Vector3 GetIndexablePosition(int index) = 0;
  [[nodiscard]] virtual engine::Quaternion GetIndexableRotation(int index) = 0;

};

}  // namespace Brightfold
