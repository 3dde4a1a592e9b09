/*
 * Runs an endless charge cycle built from callbacks, with no per-frame update. A vehicle's arrival
 * starts consumption, the helper's count notifications move the indicator, the count reaching zero
 * starts the payout, and the end of the payout swaps vehicles, which leads to the next arrival.
 * The vehicle reference is shared by these steps and names the newest vehicle, so the old one must
 * be sent off before the next is spawned.
 */
#include "game/spending/vehicle_charger.h"

#include "game/settings/content_bounds.h"
#include <string>

#include "core/pool/pools_manager.h"
#include "engine/content/content_registry.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"
#include "game/production/production_place.h"
#include "game/spending/conveyor_consume_spent_helper.h"
#include "game/spending/ivehicle.h"
#include "game/spending/vehicle_charge_indicator.h"

namespace Brightfold {

void VehicleCharger::OnCreate() {
  consumableHelper = engine::Ref<ConveyorConsumeSpentHelper>(Get<ConveyorConsumeSpentHelper>());
  // This subscription is what moves the cycle past charging; without a helper the first vehicle
  // arrives and stays.
  if (ConveyorConsumeSpentHelper* helper = consumableHelper.Get())
    helper->onNeededConsumeCountChanged += Corvo::Handler<>(this, &VehicleCharger::OnNeededConsumeCountChanged);
  else
    engine::Log::Error("VehicleCharger: no ConveyorConsumeSpentHelper on its object", sceneObject()->name());
  // The pile takes its capacity from this charger's content, set at creation, before a charge can
  // pay into it.
  if (ProductionPlace* pile = softProduction.Get()) pile->SetCapacity(softRewardCapacity);
  if (neededConsumablesCount < 1)
    engine::Log::Error("VehicleCharger: neededConsumablesCount is " + std::to_string(neededConsumablesCount) +
                           "; a vehicle needs at least 1 battery, so this charger never charges",
                       sceneObject()->name());
}

void VehicleCharger::OnFirstFrame() {
  // Hidden at once, so the indicator stays out of sight until the first vehicle has arrived.
  if (VehicleChargeIndicator* indicator = chargeIndicator.Get()) indicator->InstantHide();
  SpawnVehicle(StartConsumeWhenArrived());
}

std::function<void()> VehicleCharger::StartConsumeWhenArrived() {
  // The vehicle's drive may outlive the charger (a level torn down while it drives in).
  return [self = engine::Ref<VehicleCharger>(this)] {
    if (VehicleCharger* charger = self.Get()) charger->StartConsume();
  };
}

void VehicleCharger::SpawnVehicle(std::function<void()> onFinish) {
  // For a kind without a class onFinish is dropped, so no charge follows and the cycle stops here.
  const std::optional<std::type_index> type = VehicleTypes::ClassOf(vehicleType);
  if (!type) {
    engine::Log::Error("VehicleCharger: vehicle type " + std::to_string(static_cast<int>(vehicleType)) +
                           " has no vehicle class",
                       sceneObject()->name());
    return;
  }
  const engine::Vector3 at = GetPosition() + vehicleOffset;
  // The setup callback holds its own copy of the position and doesn't depend on the charger.
  Corvo::Pool::PoolableElement* element = Corvo::Pool::PoolsManager::RetrieveElement(
      *type, [at](Corvo::Pool::PoolableElement* e) { e->transform()->SetPosition(at); });
  // The cast gives null for a null element or one that is no IVehicle. The reference is then
  // empty, the arrival callback never runs, and RemoveVehicle has nothing to do.
  auto* next = dynamic_cast<IVehicle*>(element);
  vehicle = engine::Ref<IVehicle>(next);
  if (next) next->RunFirstAnimation(std::move(onFinish));
}

void VehicleCharger::RemoveVehicle() {
  IVehicle* leaving = vehicle.Get();
  if (!leaving) return;
  // The drive ends after the member already points to the next vehicle, so the callback keeps its
  // own reference to the one leaving. Reading the member there would return the wrong vehicle to
  // the pool.
  const engine::Ref<IVehicle> ref(leaving);
  leaving->RunSecondAnimation([ref] {
    if (IVehicle* v = ref.Get()) Corvo::Pool::PoolsManager::ReturnElement(v);
  });
}

void VehicleCharger::StartConsume() {
  if (VehicleChargeIndicator* indicator = chargeIndicator.Get()) {
    // The show animation kills every sequence of the indicator, so it must come before
    // SetProgress, whose tween would otherwise be lost. The text then runs down from the previous
    // charge's value to 0%.
    indicator->AnimateShow();
    indicator->SetProgress(0.f);
  }
  if (ConveyorConsumeSpentHelper* helper = consumableHelper.Get()) helper->Consume(neededConsumablesCount);
}

void VehicleCharger::OnNeededConsumeCountChanged() {
  ConveyorConsumeSpentHelper* helper = consumableHelper.Get();
  // The second test keeps the division below from having a zero or negative divisor.
  if (!helper || neededConsumablesCount < 1) return;
  const int needed = helper->GetNeededConsumeCount();
  const float n = static_cast<float>(neededConsumablesCount);
  if (VehicleChargeIndicator* indicator = chargeIndicator.Get())
    indicator->SetProgress((n - static_cast<float>(needed)) / n);
  // Each notification that reads 0 starts a payout and a swap, so the helper has to report 0 just
  // once per charge.
  if (needed == 0) GiveReward([this] { SwapVehicles(); });
}

void VehicleCharger::GiveReward(std::function<void()> onFinish) {
  // With 5 coins, a delay of 0.2 and an after-delay of 1, the last coin drops at 0.8 s and
  // onFinish runs at 2 s.
  PayRewardIntoPile(*this, softProduction.Get(), softRewardCount, softRewardDelay, softRewardAfterDelay,
                    std::move(onFinish));
}

void VehicleCharger::SwapVehicles() {
  if (VehicleChargeIndicator* indicator = chargeIndicator.Get()) indicator->AnimateHide();
  // Must precede SpawnVehicle, which overwrites the vehicle reference; in the other order the new
  // vehicle would be sent away. The old one returns to its pool only after its drive, so both are
  // on the move for a while.
  RemoveVehicle();
  SpawnVehicle(StartConsumeWhenArrived());
}

// The vehicle and consumableHelper references are not content fields, as they are found at run
// time.
void VehicleCharger::Fields(engine::FieldVisitor& v, VehicleCharger& self) {
  v("neededConsumablesCount", self.neededConsumablesCount);
  v("chargeIndicator", self.chargeIndicator);
  v("vehicleType", self.vehicleType);
  v("vehicleOffset", self.vehicleOffset);
  v("softRewardCapacity", self.softRewardCapacity);
  v("softRewardCount", self.softRewardCount);
  v("softRewardDelay", self.softRewardDelay);
  v("softRewardAfterDelay", self.softRewardAfterDelay);
  v("softProduction", self.softProduction);
}

void VehicleCharger::CheckContent(const VehicleCharger& self, engine::ContentCheck& check) {
  if (self.neededConsumablesCount < 1)
    check.Error("neededConsumablesCount", "neededConsumablesCount must be at least 1 (the charge is divided by it)");
  if (self.softRewardCount < 0)
    check.Error("softRewardCount", "softRewardCount must not be negative");
  else if (self.softRewardCount == 0)
    check.Error("softRewardCount", "softRewardCount is 0: a charge pays at least one coin (a charger paying nothing earns "
                                   "the level nothing)");
  else if (self.softRewardCount > kMaxPlaceItems)
    check.Error("softRewardCount", "softRewardCount is " + std::to_string(self.softRewardCount) + ": at most " +
                                       std::to_string(kMaxPlaceItems) + " coins per charge");
  if (self.softRewardCapacity < 0)
    check.Error("softRewardCapacity", "softRewardCapacity must not be negative");
  else if (self.softRewardCapacity == 0 || self.softRewardCapacity > kMaxPlaceItems)
    check.Error("softRewardCapacity", "softRewardCapacity is " + std::to_string(self.softRewardCapacity) +
                                          ": the coin pile holds 1 to " + std::to_string(kMaxPlaceItems) + " coins");
  // Written as a negated comparison so that NaN, for which every ordering test is false, is
  // reported as well.
  if (!(self.softRewardDelay >= 0.f)) check.Error("softRewardDelay", "softRewardDelay must not be negative");
  if (!(self.softRewardAfterDelay >= 0.f))
    check.Error("softRewardAfterDelay", "softRewardAfterDelay must not be negative");
}

}  // namespace Brightfold
