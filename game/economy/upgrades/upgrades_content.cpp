/*
 * Enters the upgrade component types into the engine's content registry, giving each a name and
 * the name of its base, so content can refer to them by those names.
 */
#include "game/economy/upgrades/upgrades_content.h"

#include "engine/content/content_registry.h"
#include "game/economy/upgrades/iupgradable.h"
#include "game/economy/upgrades/player_carryable_bag_capacity_upgrade_place.h"
#include "game/economy/upgrades/upgrade_info.h"
#include "game/economy/upgrades/upgrades_manager.h"

namespace Brightfold {

void RegisterUpgradesContent() {
  using engine::ContentRegistry;
  // Goes before the bag capacity station, which names this type as its base.
  ContentRegistry::RegisterAbstractComponent<IUpgradable>("IUpgradable", "Base");
  ContentRegistry::RegisterComponent<UpgradesManager>("UpgradesManager", "Base");
  ContentRegistry::RegisterComponent<PlayerCarryableBagCapacityUpgradePlace>("PlayerCarryableBagCapacityUpgradePlace",
                                                                            "IUpgradable");
  ContentRegistry::RegisterComponent<UpgradeInfo>("UpgradeInfo", "Base");
}

}  // namespace Brightfold
