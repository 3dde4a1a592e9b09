/*
 * Binds the player component classes to the names they are registered under, each with "Base" as
 * the second argument. Besides the character, manager and spawn point, this covers the purchase
 * ability, walk bob, consumables counter and the two save-related components.
 */
#include "game/player/player_content.h"

#include "engine/content/content_registry.h"
#include "game/player/character.h"
#include "game/player/character_purchase_ability.h"
#include "game/player/character_walk_bob.h"
#include "game/player/player_consumables_counter.h"
#include "game/player/player_manager.h"
#include "game/player/player_save_manager.h"
#include "game/player/player_spawn_point.h"

namespace Brightfold {

void RegisterPlayerContent() {
  using engine::ContentRegistry;
  ContentRegistry::RegisterComponent<Character>("Character", "Base");
  ContentRegistry::RegisterComponent<PlayerManager>("PlayerManager", "Base");
  ContentRegistry::RegisterComponent<PlayerSpawnPoint>("PlayerSpawnPoint", "Base");
  ContentRegistry::RegisterComponent<CharacterPurchaseAbility>("CharacterPurchaseAbility", "Base");
  ContentRegistry::RegisterComponent<CharacterWalkBob>("CharacterWalkBob", "Base");
  ContentRegistry::RegisterComponent<PlayerConsumablesCounter>("PlayerConsumablesCounter", "Base");
  ContentRegistry::RegisterComponent<PlayerSaveManager>("PlayerSaveManager", "Base");
  // This class is declared in player_save_manager.h beside PlayerSaveManager, so it has no include
  // of its own; its registered name matches the class name like the others.
  ContentRegistry::RegisterComponent<PlayerCarryableBagCapacityUpgradeRestorable>(
      "PlayerCarryableBagCapacityUpgradeRestorable", "Base");
}

}  // namespace Brightfold
