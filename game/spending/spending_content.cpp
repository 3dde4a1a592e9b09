/*
 * Enters the room's enum and components in the content registry under string names, each component
 * with the name of its parent type. It is one straight run of calls with no state of its own. A
 * parent that is registered here comes before the types that name it.
 */
#include "game/spending/spending_content.h"

#include "engine/content/content_registry.h"
#include "game/spending/conveyor_consume_spent_helper.h"
#include "game/spending/iplace_info.h"
#include "game/spending/ivehicle.h"
#include "game/spending/ivehicle_collision_checker.h"
#include "game/spending/spend_place.h"
#include "game/spending/spend_place_capacity_upgrade.h"
#include "game/spending/spend_place_info.h"
#include "game/spending/vehicle1.h"
#include "game/spending/vehicle2.h"
#include "game/spending/vehicle_charge_indicator.h"
#include "game/spending/vehicle_charger.h"
#include "game/spending/vehicle_collision_checker.h"
#include "game/spending/vehicle_type.h"
#include "game/spending/vehicle_wheels_manager.h"

namespace Brightfold {

void RegisterSpendingContent() {
  using engine::ContentRegistry;
  // The text keys are literals apart from the enumerators, so renaming an enumerator in code
  // leaves its key as it was.
  ContentRegistry::RegisterEnum<VehicleType>("VehicleType",
                                             {{"Vehilce1", VehicleType::Vehilce1}, {"Vehilce2", VehicleType::Vehilce2}});
  ContentRegistry::RegisterComponent<SpendPlace>("SpendPlace", "Base");
  ContentRegistry::RegisterComponent<ConveyorConsumeSpentHelper>("ConveyorConsumeSpentHelper", "Base");
  // The parent is given as a plain string that the compiler cannot compare with the real base
  // class, so a change of base class has to be repeated here by hand.
  ContentRegistry::RegisterComponent<SpendPlaceCapacityUpgrade>("SpendPlaceCapacityUpgrade", "IUpgradable");
  ContentRegistry::RegisterAbstractComponent<IPlaceInfo>("IPlaceInfo", "Base");
  ContentRegistry::RegisterComponent<SpendPlaceInfo>("SpendPlaceInfo", "IPlaceInfo");

  ContentRegistry::RegisterComponent<VehicleChargeIndicator>("VehicleChargeIndicator", "Base");
  ContentRegistry::RegisterComponent<VehicleCharger>("VehicleCharger", "Base");
  // The parent is PoolableElement and not Base, in line with VehicleCharger, which retrieves
  // vehicles from a pool and returns them to it.
  ContentRegistry::RegisterAbstractComponent<IVehicle>("IVehicle", "PoolableElement");
  ContentRegistry::RegisterComponent<Vehicle1>("Vehicle1", "IVehicle");
  ContentRegistry::RegisterComponent<Vehicle2>("Vehicle2", "IVehicle");
  // IsAnythingAhead is pure virtual, so no object of this type itself can exist and it takes the
  // abstract form.
  ContentRegistry::RegisterAbstractComponent<IVehicleCollisionChecker>("IVehicleCollisionChecker", "Base");
  ContentRegistry::RegisterComponent<VehicleNoCollisionChecker>("VehicleNoCollisionChecker",
                                                                "IVehicleCollisionChecker");
  ContentRegistry::RegisterComponent<VehicleCollisionChecker>("VehicleCollisionChecker", "IVehicleCollisionChecker");
  // Its parent is Base, not the checker interface: it has no IsAnythingAhead to answer.
  ContentRegistry::RegisterComponent<VehicleNotCheckCollisionTrigger>("VehicleNotCheckCollisionTrigger", "Base");
  ContentRegistry::RegisterComponent<VehicleWheelsManager>("VehicleWheelsManager", "Base");
}

}  // namespace Brightfold
