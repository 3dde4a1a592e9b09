/*
 * Feeds landed items from a spend place to its owner by chaining belt steps. Consume and the
 * place's count event both lead to TryToConsume, which starts a step unless one is under way; the
 * belt's callback then settles that step and tries the next. The wanted count, the place and the
 * belt are looked at afresh for each step.
 */
#include "game/spending/conveyor_consume_spent_helper.h"

#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "game/items/battery_conveyor_indexable_position.h"
#include "game/spending/spend_place.h"

namespace Brightfold {

void ConveyorConsumeSpentHelper::OnCreate() {
  spendPlace = engine::Ref<SpendPlace>(Get<SpendPlace>());
  conveyor = engine::Ref<BatteryConveyorIndexablePosition>(Get<BatteryConveyorIndexablePosition>());
  if (SpendPlace* place = spendPlace.Get())
    place->onConsumableCountChanged += Corvo::Handler<>(this, &ConveyorConsumeSpentHelper::OnConsumableCountChanged);
  else
    engine::Log::Error("ConveyorConsumeSpentHelper: no SpendPlace on its object", sceneObject()->name());
  if (!conveyor)
    engine::Log::Error("ConveyorConsumeSpentHelper: no BatteryConveyorIndexablePosition on its object",
                       sceneObject()->name());
}

void ConveyorConsumeSpentHelper::OnFirstFrame() {
  if (startCapacity != -1)
    if (SpendPlace* place = spendPlace.Get()) place->SetCapacity(startCapacity);
  if (BatteryConveyorIndexablePosition* belt = conveyor.Get()) belt->AnulateMaterialsTiling();
}

bool ConveyorConsumeSpentHelper::IsBeltMoving() const {
  // Covers the handling of a step's end, whatever the belt itself reports at that moment.
  if (finishingStep_) return true;
  BatteryConveyorIndexablePosition* belt = conveyor.Get();
  return belt && belt->IsBeltMoving();
}

void ConveyorConsumeSpentHelper::Consume(int count) {
  // The count is replaced even during a step, and that step's end still takes one off: Consume(3)
  // while the belt moves leaves 2.
  neededConsumeCount = count;
  TryToConsume();
}

bool ConveyorConsumeSpentHelper::TryToConsume() {
  if (IsBeltMoving()) return false;
  TryToConsumeWithoutBeltCheck();
  return true;
}

bool ConveyorConsumeSpentHelper::TryToConsumeWithoutBeltCheck() {
  SpendPlace* place = spendPlace.Get();
  BatteryConveyorIndexablePosition* belt = conveyor.Get();
  if (neededConsumeCount <= 0 || !place || !belt || !place->HasConsumables()) return false;
  onStartConsumeNext.Invoke();
  // The callback holds a Ref and tests it, since the helper may be gone when the belt finishes.
  belt->MoveBelt([self = engine::Ref<ConveyorConsumeSpentHelper>(this)] {
    if (ConveyorConsumeSpentHelper* helper = self.Get()) helper->OnConveyorFinishMoving();
  });
  return true;
}

void ConveyorConsumeSpentHelper::OnConveyorFinishMoving() {
  {
    // The step's own end counts as moving, also when a handler below throws.
    struct Finishing {
      bool& flag;
      explicit Finishing(bool& f) : flag(f) { flag = true; }
      ~Finishing() { flag = false; }
    } finishing(finishingStep_);
    --neededConsumeCount;
    // The place may have been emptied or removed during the step; the wanted count has dropped by
    // one regardless.
    if (SpendPlace* place = spendPlace.Get(); place && place->HasConsumables()) place->ConsumeFirstConsumable();
    onNeededConsumeCountChanged.Invoke();
  }
  // The flag is down again by now. A handler that called Consume during the block only stored its
  // count, and this call acts on it.
  if (!TryToConsumeWithoutBeltCheck())
    if (BatteryConveyorIndexablePosition* belt = conveyor.Get()) belt->AnulateMaterialsTiling();
}

void ConveyorConsumeSpentHelper::OnConsumableCountChanged() { TryToConsume(); }

}  // namespace Brightfold
