/*
 * Makes the level cycle's components known to the content registry under the names that content
 * uses for them.
 */
#include "game/level/level_content.h"

#include "engine/content/content_registry.h"
#include "game/level/game_manager.h"
#include "game/level/generation_manager.h"
#include "game/level/ground_color_manager.h"
#include "game/level/level_accent_colors.h"
#include "game/level/level_finish.h"
#include "game/level/levels_manager.h"

namespace Brightfold {

void RegisterLevelContent() {
  using engine::ContentRegistry;
  // The checks in level_rules.cpp look up GameManager, LevelsManager, GenerationManager and
  // LevelFinish by these same strings, so a name must change in both places.
  ContentRegistry::RegisterComponent<GameManager>("GameManager", "Base");
  ContentRegistry::RegisterComponent<LevelsManager>("LevelsManager", "Base");
  ContentRegistry::RegisterComponent<GenerationManager>("GenerationManager", "Base");
  ContentRegistry::RegisterComponent<LevelFinish>("LevelFinish", "Base");
  ContentRegistry::RegisterComponent<GroundColorManager>("GroundColorManager", "Base");
  ContentRegistry::RegisterComponent<LevelAccentColors>("LevelAccentColors", "Base");
}

}  // namespace Brightfold
