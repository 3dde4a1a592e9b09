/*
 * Stores the carrying capacity level as an index and turns it into an actual bag capacity through
 * the settings table when the character starts.
 */
#include "game/player/player_save_manager.h"

#include <algorithm>
#include <string>

#include "core/events/events.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/prefs/prefs.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/settings/game_settings.h"
#include "game/settings/prefs_keys.h"

namespace Brightfold {

int PlayerSaveManager::GetBagCapacityUpgradeIndex() {
  return engine::Prefs::GetInt(PrefsKeys::PlayerBagCapacityUpgradeIndex, 0);
}

void PlayerSaveManager::SetBagCapacityUpgradeIndex(int index) {
  engine::Prefs::SetInt(PrefsKeys::PlayerBagCapacityUpgradeIndex, index);
  // Raised after the write, so a listener that reads the index back gets the new level.
  Corvo::Events::PlayerCapacityUpgraded.Call();
}

void PlayerCarryableBagCapacityUpgradeRestorable::OnFirstFrame() {
  CharacterCarryableBagAbility* bag = Get<CharacterCarryableBagAbility>();
  const auto& table = GameSettings::Get().characterSettings.capacitySettings;
  // The empty table must be ruled out before the clamp, whose upper bound would otherwise be -1,
  // below its lower bound.
  if (!bag || table.empty()) return;
  const int stored = PlayerSaveManager::GetBagCapacityUpgradeIndex();
  // With 5 levels, a stored 7 becomes 4 and a stored -2 becomes 0; the stored value itself is left
  // as it is.
  const int index = std::clamp(stored, 0, static_cast<int>(table.size()) - 1);
  if (index != stored)
    engine::Log::Error("The stored carrying capacity level " + std::to_string(stored) + " (\"pci\") is outside the " +
                           std::to_string(table.size()) + " levels of the character settings; level " +
                           std::to_string(index) + " is used",
                       sceneObject()->name());
  bag->SetBagCapacity(table[static_cast<std::size_t>(index)].capacity);
}

}  // namespace Brightfold
