/*
 * Gives the registry the name CharacterCarryableBagAbility for the stack's component, with Base as
 * its parent type.
 */
#include "game/player/bag/bag_content.h"

#include "engine/content/content_registry.h"
#include "game/player/bag/character_carryable_bag_ability.h"

namespace Brightfold {

void RegisterBagContent() {
  engine::ContentRegistry::RegisterComponent<CharacterCarryableBagAbility>("CharacterCarryableBagAbility", "Base");
}

}  // namespace Brightfold
