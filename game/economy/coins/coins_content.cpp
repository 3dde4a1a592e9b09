/*
 * Makes CoinsManager known to the engine's content registry as a component, under its class name.
 */
#include "game/economy/coins/coins_content.h"

#include "engine/content/content_registry.h"
#include "game/economy/coins/coins_manager.h"

namespace Brightfold {

void RegisterCoinsContent() { engine::ContentRegistry::RegisterComponent<CoinsManager>("CoinsManager", "Base"); }

}  // namespace Brightfold
