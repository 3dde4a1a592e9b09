#pragma once
// ConveyorConsumeSpentHelper: the consumer side of a spend place built as a conveyor belt. Its
// owner (a vehicle charger, a ride) says how many items it still wants (Consume); the helper then
// takes the landed items off the place one belt step each, oldest first.
//
// Exactly one belt step runs at a time. A step starts when items are wanted and one has landed:
// on Consume, when an item lands while the belt stands, or right after the previous step. When a
// step ends: the wanted count drops by one, the place consumes its oldest item, the owner hears
// onNeededConsumeCountChanged, and the next step starts at once if another item is wanted and
// waiting; otherwise the belt's texture scroll is stopped (AnulateMaterialsTiling). While a step's
// end is being handled the belt still counts as moving, so the count change that the consumption
// raises starts no second step.
//
// At its first frame it gives the place startCapacity (unless -1) and stops the belt's texture.
#include "core/base/base.h"
#include "core/events/callback_list.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace Brightfold {

class BatteryConveyorIndexablePosition;
class SpendPlace;

class ConveyorConsumeSpentHelper : public Corvo::Core::Base {
 public:
  int startCapacity = -1;
  int neededConsumeCount = 0;
  engine::Ref<SpendPlace> spendPlace;
  engine::Ref<BatteryConveyorIndexablePosition> conveyor;

  Corvo::CallbackList<> onStartConsumeNext;
  Corvo::CallbackList<> onNeededConsumeCountChanged;

  // Takes the place and the belt from the same object and listens to the place's count changes.
  void OnCreate() override;
  void OnFirstFrame() override;

  [[nodiscard]] int GetNeededConsumeCount() const { return neededConsumeCount; }
  // Replaces the wanted count, then tries to start a step.
  void Consume(int count);
  // False while the belt moves; otherwise tries to start a step and returns true.
  bool TryToConsume();
  // Starts a step when an item is wanted and one has landed.
  bool TryToConsumeWithoutBeltCheck();
  void OnConveyorFinishMoving();
  void OnConsumableCountChanged();

  static void Fields(engine::FieldVisitor& v, ConveyorConsumeSpentHelper& self) {
    v("startCapacity", self.startCapacity);
  }

 private:
  [[nodiscard]] bool IsBeltMoving() const;
  bool finishingStep_ = false;
};

}  // namespace Brightfold
