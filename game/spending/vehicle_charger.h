#pragma once
// VehicleCharger: the business at the end of a battery conveyor. A pooled vehicle of its kind
// drives into the bay; the conveyor (ConveyorConsumeSpentHelper on the same object) feeds it
// neededConsumablesCount batteries, one belt step each, while the indicator shows the charge; then
// the charger drops softRewardCount coin items onto its coin pile, one every softRewardDelay
// seconds (the first at once; a drop onto a full pile is lost), and softRewardAfterDelay +
// softRewardDelay × softRewardCount seconds after the last battery it swaps the vehicles: the
// indicator hides, the charged vehicle drives out (and goes back to its pool when its drive ends)
// while a new empty one drives in, and the next charge starts when it has arrived. The cycle runs
// for as long as the level exists and keeps no saved state.
//
// Guards: a neededConsumablesCount below 1 (nothing to divide the charge by) or a negative
// softRewardCount is reported by content validation; at run time the first never charges (an error
// is logged at creation) and the second drops no coin.
#include <functional>

#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/math/math.h"
#include "engine/object/object.h"
#include "game/spending/vehicle_type.h"

namespace engine {
class ContentCheck;
}

namespace Brightfold {

class ConveyorConsumeSpentHelper;
class IVehicle;
class ProductionPlace;
class VehicleChargeIndicator;

class VehicleCharger : public Corvo::Core::Base {
 public:
  int neededConsumablesCount = 1;
  engine::Ref<VehicleChargeIndicator> chargeIndicator;
  VehicleType vehicleType = VehicleType::Vehilce1;
  engine::Vector3 vehicleOffset{0, 0, 0};
  int softRewardCapacity = 0;
  int softRewardCount = 0;
  float softRewardDelay = 0.f;
  float softRewardAfterDelay = 0.f;
  engine::Ref<ProductionPlace> softProduction;

  engine::Ref<IVehicle> vehicle;
  engine::Ref<ConveyorConsumeSpentHelper> consumableHelper;

  void OnCreate() override;
  void OnFirstFrame() override;

  void SpawnVehicle(std::function<void()> onFinish);
  void RemoveVehicle();
  void StartConsume();
  void GiveReward(std::function<void()> onFinish);
  void OnNeededConsumeCountChanged();

  [[nodiscard]] IVehicle* GetVehicle() const { return vehicle.Get(); }

  static void Fields(engine::FieldVisitor& v, VehicleCharger& self);
  static void CheckContent(const VehicleCharger& self, engine::ContentCheck& check);

 private:
  void SwapVehicles();
  [[nodiscard]] std::function<void()> StartConsumeWhenArrived();
};

}  // namespace Brightfold
