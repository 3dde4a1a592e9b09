#pragma once
// An endless side-scrolling strip made of a fixed set of tiles (siblings under one parent): a tile
// that passes the recycling line on one side is moved to the other end of the strip.
#include <vector>

#include "core/utils/transform_state_saver.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace engine {
class Transform;
}

namespace Corvo::Utils {

class ReusableMovingBackground2D : public engine::Behaviour {
 public:
  enum class Direction { Left = 0, Right = 1 };

  bool isMoving = false;
  float speed = 1.f;    // local units per second
  float length = 10.f;  // tile pitch along x
  Direction direction = Direction::Left;

  // The tiles, set before the component is created (or before it is first active).
  void SetObjects(const std::vector<engine::Transform*>& tiles);

  // Sorts the tiles by local x (ties keep their order), saves each tile's pose and, without a
  // threshold point, computes the recycling line from the strip.
  void OnCreate() override;
  void OnFrame() override;

  void SetIsMoving(bool moving) { isMoving = moving; }
  void SetSpeed(float s) { speed = s; }
  void SetIsUseThresholdPoint(bool use) { useThresholdPoint_ = use; }
  void SetThresholdPoint(engine::Transform* point);
  // The tiles back in their creation order and pose.
  void ResetBackground();
  // With a threshold point: its world position's x in the tiles' parent space; otherwise the
  // line computed at creation.
  [[nodiscard]] float GetThresholdPositionX() const;
  void MoveLeft();
  void MoveRight();
  // Right: the last tile's local x + length; left: the first tile's local x - length.
  [[nodiscard]] float CalculateThresholdPositionXByLength() const;
  // Editor action: length = the extent along the parent's x of every renderer's bounds under
  // every tile, divided by the number of tiles.
  void CalculateLength();

  [[nodiscard]] const std::vector<engine::Ref<engine::Transform>>& objects() const { return objects_; }
  [[nodiscard]] const std::vector<engine::Ref<engine::Transform>>& moveables() const { return moveables_; }
  [[nodiscard]] float cachedThresholdPositonX() const { return cachedThresholdPositonX_; }
  [[nodiscard]] bool useThresholdPoint() const { return useThresholdPoint_; }

 private:
  void Shift(float dx);
  [[nodiscard]] bool CanRecycle();
  [[nodiscard]] engine::Transform* TilesParent() const;

  bool useThresholdPoint_ = false;
  engine::Ref<engine::Transform> thresholdPoint_;
  std::vector<engine::Ref<engine::Transform>> objects_;
  float cachedThresholdPositonX_ = -1.f;
  std::vector<TransformStateSaver> moveableObjectsPositionSavers_;
  std::vector<engine::Ref<engine::Transform>> moveables_;
  bool reportedBadLength_ = false;
};

}  // namespace Corvo::Utils
