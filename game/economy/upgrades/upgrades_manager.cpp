/*
 * Turns purchase and reset events into the shared switch that IUpgradable reads when something
 * enters a station's trigger.
 */
#include "game/economy/upgrades/upgrades_manager.h"

#include "core/events/events.h"
#include "game/economy/upgrades/iupgradable.h"

namespace Brightfold {

void UpgradesManager::OnCreate() {
  BaseSingleton::OnCreate();
  Corvo::Events::AfterGenerationReset += Corvo::Handler(this, &UpgradesManager::OnAfterGenerationReset);
  Corvo::Events::PlacePurchased += Corvo::Handler(this, &UpgradesManager::OnPlacePurchased);
}

void UpgradesManager::OnAfterGenerationReset() {
  purchasesCount = 0;
  IUpgradable::SetUpgradeActivated(false);
}

void UpgradesManager::OnPlacePurchased(engine::SceneObject* /*place*/) {
  ++purchasesCount;
  // Tests for equality, so a third or later purchase leaves the switch as it stands.
  if (purchasesCount == 2) IUpgradable::SetUpgradeActivated(true);
}

}  // namespace Brightfold
