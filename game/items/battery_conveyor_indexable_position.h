#pragma once
// BatteryConveyorIndexablePosition: the belt of a spend place. Slots are defined in the frame of
// `replayBelt` (slot i at local x = batteryOffset * i); items ride on `parentBelt`.
//
// MoveBelt runs one belt step: both belts tween their local x by -batteryOffset over moveTime
// (linear); replayBelt then jumps back to where it started and parentBelt stays, so every item
// moves one slot towards slot 0. The replay belt's sequence is made first, so in the update in
// which both end the replay belt is already back when the callback runs. Each step also scrolls
// the texture of every `materialAnimations` entry; AnulateMaterialsTiling stops the scrolls with
// id "an" and collapses the textures of the entries flagged anulateTilingOnFinish.
#include <functional>
#include <vector>

#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "game/items/indexable_position.h"

namespace engine {
class Renderer;
}

namespace Brightfold {

class BatteryConveyorIndexablePosition : public IndexablePosition {
 public:
  static constexpr const char* AnulateMaterialSequenceId = "an";

  struct MaterialAnimation {
    engine::Ref<engine::Renderer> renderer;  // its own material instance is animated
    float offsetSpeed = 0.f;                 // texture offset units per second
    bool anulateTilingOnFinish = false;      // collapse the texture and stop its scroll when the belt stops

    static void Fields(engine::FieldVisitor& v, MaterialAnimation& self);
  };

  engine::Ref<Corvo::Core::Base> replayBelt;  // the frame that defines the slots
  engine::Ref<Corvo::Core::Base> parentBelt;  // the frame that carries the items
  float batteryOffset = 0.f;                  // slot spacing and belt step length
  float moveTime = 0.f;                       // seconds per belt step
  std::vector<MaterialAnimation> materialAnimations;

  engine::Transform* GetIndexableParent(int index) override;
  float GetIndexableScale(int index) override;
  engine::Vector3 GetIndexablePosition(int index) override;
  engine::Quaternion GetIndexableRotation(int index) override;

  // One belt step; onFinish (may be empty) runs when it ends, never inside this call.
  void MoveBelt(std::function<void()> onFinish);
  // A step is running (the replay belt has a live sequence).
  [[nodiscard]] bool IsBeltMoving();
  void AnulateMaterialsTiling();
  void MoveMaterialsOffset();
  void MoveMaterialOffsetUtil(const MaterialAnimation& animation);

  static void Fields(engine::FieldVisitor& v, BatteryConveyorIndexablePosition& self);
};

}  // namespace Brightfold
