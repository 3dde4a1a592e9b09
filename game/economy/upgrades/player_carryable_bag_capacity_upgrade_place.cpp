/*
 * Connects the generic upgrade track to the player's stored bag capacity level. A purchase in
 * IUpgradable::TryUpgrade first reaches UpdateAccordingUpgradeIndex, which applies and stores the
 * level, then OnUpgradeSucceed, which plays the particle and reports the upgrade. The upgradeIndex
 * here is a copy of the stored level, refreshed by OnPlayerCapacityUpgraded.
 */
#include "game/economy/upgrades/player_carryable_bag_capacity_upgrade_place.h"

#include <string>

#include "analytics/events/analytics_manager_pelagon_games.h"
#include "core/events/events.h"
#include "core/pool/pooled_particles.h"
#include "core/pool/pools_manager.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/player/character.h"
#include "game/player/player_manager.h"
#include "game/player/player_save_manager.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

void PlayerCarryableBagCapacityUpgradePlace::OnCreate() {
  // Taken once, at creation: HasUpgrade, the prices and the capacities all work from this member.
  settings = GameSettings::Get().characterSettings.capacitySettings;
  Events::PlayerCapacityUpgraded += Handler(this, &PlayerCarryableBagCapacityUpgradePlace::OnPlayerCapacityUpgraded);
}

void PlayerCarryableBagCapacityUpgradePlace::OnDestroy() {
  Events::PlayerCapacityUpgraded -= Handler(this, &PlayerCarryableBagCapacityUpgradePlace::OnPlayerCapacityUpgraded);
}

void PlayerCarryableBagCapacityUpgradePlace::OnFirstFrame() { OnPlayerCapacityUpgraded(); }

void PlayerCarryableBagCapacityUpgradePlace::OnPlayerCapacityUpgraded() {
  // Assigned directly, since SetUpgradeIndex would apply and store the level again from inside the
  // handler that reacts to it being stored.
  upgradeIndex = PlayerSaveManager::GetBagCapacityUpgradeIndex();
}

std::string PlayerCarryableBagCapacityUpgradePlace::GetUpgradeLevelInfo() {
  const CapacitySettings* entry = EntryAt(settings, upgradeIndex);
  return entry ? std::to_string(entry->capacity) : "";
}

int PlayerCarryableBagCapacityUpgradePlace::GetNextUpgradePrice() {
  // EntryAt clamps the index, so with 3 entries and level 2 this returns the last entry's price,
  // not 0. Callers test HasUpgrade first; 0 means an empty table.
  const CapacitySettings* entry = EntryAt(settings, upgradeIndex + 1);
  return entry ? entry->price : 0;
}

void PlayerCarryableBagCapacityUpgradePlace::UpdateAccordingUpgradeIndex() {
  const CapacitySettings* entry = EntryAt(settings, upgradeIndex);
  PlayerManager* manager = PlayerManager::GetInstance();
  Character* character = manager ? manager->GetCharacter() : nullptr;
  if (entry && character)
    if (CharacterCarryableBagAbility* bag = character->GetCarryableBagAbility()) bag->SetBagCapacity(entry->capacity);
  // Stored even when there is no character or bag to receive the capacity.
  PlayerSaveManager::SetBagCapacityUpgradeIndex(upgradeIndex);
}

void PlayerCarryableBagCapacityUpgradePlace::OnUpgradeSucceed() {
  IUpgradable::OnUpgradeSucceed();
  auto* particle = Corvo::Pool::PoolsManager::RetrieveElement<Corvo::Core::CapacityUpgradeParticle>();
  particle->SetPosition(GetPosition());
  particle->Play();
  // The index is already raised at this point, so buying from level 1 reports 2.
  if (auto* analytics = Corvo::Analytics::AnalyticsManagerPelagonGames::GetInstance())
    analytics->ReportPlayerUpgrade("capacity", upgradeIndex);
}

}  // namespace Brightfold
