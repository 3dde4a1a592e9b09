/*
 * Ties each component class of this folder to a text name in the content registry, in one call
 * that keeps no state of its own. The second string matches the class's C++ base: IUpgradable for
 * the two upgrades, Base for the rest.
 */
#include "game/production/production_content.h"

#include "engine/content/content_registry.h"
#include "game/production/delay_production_place.h"
#include "game/production/ferris_wheel.h"
#include "game/production/instant_production_place.h"
#include "game/production/producer_markers.h"
#include "game/production/production_place.h"
#include "game/production/production_place_capacity_upgrade.h"
#include "game/production/production_place_power_upgrade.h"

namespace Brightfold {

void RegisterProductionContent() {
  using engine::ContentRegistry;
  // The name is a plain string, separate from the C++ identifier, so renaming a class does not
  // change the name it is registered under.
  ContentRegistry::RegisterComponent<ProductionPlace>("ProductionPlace", "Base");
  ContentRegistry::RegisterComponent<DelayProductionPlace>("DelayProductionPlace", "Base");
  ContentRegistry::RegisterComponent<InstantProductionPlace>("InstantProductionPlace", "Base");
  ContentRegistry::RegisterComponent<ProductionPlaceCapacityUpgrade>("ProductionPlaceCapacityUpgrade", "IUpgradable");
  ContentRegistry::RegisterComponent<ProductionPlacePowerUpgrade>("ProductionPlacePowerUpgrade", "IUpgradable");
  ContentRegistry::RegisterComponent<FerrisWheel>("FerrisWheel", "Base");
  // The three markers add no fields; their presence on an object is the whole information.
  ContentRegistry::RegisterComponent<SolarPanel>("SolarPanel", "Base");
  ContentRegistry::RegisterComponent<Windmill>("Windmill", "Base");
  ContentRegistry::RegisterComponent<Watermill>("Watermill", "Base");
}

}  // namespace Brightfold
