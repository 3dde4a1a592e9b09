/*
 * Makes the upgrade station base and the manager known to the content registry by name.
 */
#include "game/economy/upgrades/upgrades_content.h"

#include "engine/content/content_registry.h"
#include "game/economy/upgrades/iupgradable.h"
#include "game/economy/upgrades/upgrades_manager.h"

namespace Brightfold {

void RegisterUpgradesContent() {
  using engine::ContentRegistry;
  // Registered as abstract because pure virtual methods keep the class from being instantiated.
  ContentRegistry::RegisterAbstractComponent<IUpgradable>("IUpgradable", "Base");
  ContentRegistry::RegisterComponent<UpgradesManager>("UpgradesManager", "Base");
}

}  // namespace Brightfold
