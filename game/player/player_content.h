#pragma once
// Registers the player's content types (Character, PlayerManager, PlayerSpawnPoint). Call after
// the framework's registrations.

namespace Brightfold {

void RegisterPlayerContent();

}  // namespace Brightfold
