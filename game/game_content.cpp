/*
 * Gathers the registration functions of the game's modules into one ordered call, and checks a
 * content database for the pieces the game needs to run. Registration tells the engine which types
 * exist; the check then looks for actual content, the game scene and three settings assets. The
 * check only collects messages, so what happens when something is missing is left to its caller.
 */
#include "game/game_content.h"

#include "analytics/analytics_content.h"
#include "audio/audio_content.h"
#include "camera/camera_content.h"
#include "devtools/devtools_content.h"
#include "engine/content/content.h"
#include "engine/content/content_registry.h"
#include "game/scene/game_scene.h"
#include "game/settings/color_settings.h"
#include "game/settings/game_settings.h"
#include "game/settings/main_camera_settings.h"
#include "game/economy/coins/coins_content.h"
#include "game/economy/purchase/purchase_content.h"
#include "game/economy/upgrades/upgrades_content.h"
#include "game/guide/idle_guide.h"
#include "game/items/items_content.h"
#include "game/level/level_content.h"
#include "game/player/bag/bag_content.h"
#include "game/player/player_content.h"
#include "game/production/production_content.h"
#include "game/save/save_content.h"
#include "game/settings/settings_content.h"
#include "game/spending/spending_content.h"
#include "input/input_content.h"
#include "ui/ui_content.h"
#include "ui/upgrade/upgrade.h"

namespace Brightfold {

void RegisterGameContent() {
  // Settings first: they name the game's layers, which templates refer to by name. Bases come
  // before the types derived from them (upgrades before the places that are upgraded, items
  // before the piles that hold them).
  RegisterSettingsContent();
  RegisterSaveContent();
  RegisterLevelContent();
  RegisterCoinsContent();
  RegisterAnalyticsContent();
  RegisterAudioContent();
  RegisterUpgradesContent();
  RegisterItemsContent();
  RegisterProductionContent();
  RegisterSpendingContent();
  RegisterPurchaseContent();
  RegisterInputContent();
  RegisterCameraContent();
  RegisterPlayerContent();
  RegisterBagContent();
  RegisterGuideContent();
  RegisterUiContent();
  // Qualified because this function sits in the nested UI namespace, unlike the calls around it.
  UI::RegisterUpgradeScreenContent();
  RegisterDevtoolsContent();
}

// Messages are appended, so whatever the list already holds stays. One failed lookup does not end
// the check: a database without camera settings and palette gives two messages in one pass, and a
// complete one adds nothing.
void CheckGameContentPresent(const engine::ContentDatabase& db, std::vector<std::string>& missing) {
  // The scene is looked up by name, the settings below by their type.
  if (!db.GetTemplate(kGameSceneTemplate))
    missing.push_back(std::string("the game scene template (") + kGameSceneTemplate + ") is missing");
  if (!db.TryGetSettings<GameSettings>()) missing.push_back("no settings asset of type GameSettings (the game's settings)");
  if (!db.TryGetSettings<MainCameraSettings>())
    missing.push_back("no settings asset of type MainCameraSettings (the camera's settings)");
  if (!db.TryGetSettings<ColorSettings>()) missing.push_back("no settings asset of type ColorSettings (the level palette)");
}

}  // namespace Brightfold
