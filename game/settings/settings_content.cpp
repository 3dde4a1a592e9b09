/*
 * Makes the settings types known to the content registry under the names that content uses, after
 * putting the game's layers in place.
 */
#include "game/settings/settings_content.h"

#include "engine/content/content_registry.h"
#include "game/settings/color_settings.h"
#include "game/settings/game_layers.h"
#include "game/settings/game_settings.h"
#include "game/settings/level.h"
#include "game/settings/main_camera_settings.h"

namespace Brightfold {

void RegisterSettingsContent() {
  using engine::ContentRegistry;
  // Comes first because templates resolve layer names while they load.
  InstallGameLayers();
  // The strings are the same spellings that ToString returns, so a kind has one name in content
  // and in messages.
  ContentRegistry::RegisterEnum<ConsumableType>("ConsumableType", {{"soft_video", ConsumableType::soft_video},
                                                                   {"soft", ConsumableType::soft},
                                                                   {"battery", ConsumableType::battery}});
  ContentRegistry::RegisterSettings<GameSettings>("GameSettings", "IAutoLoadableScriptable");
  ContentRegistry::RegisterSettings<MainCameraSettings>("MainCameraSettings", "IAutoLoadableScriptable");
  ContentRegistry::RegisterSettings<ColorSettings>("ColorSettings", "IAutoLoadableScriptable");
  ContentRegistry::RegisterComponent<Level>("Level", "Base");
}

}  // namespace Brightfold
