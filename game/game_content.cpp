#include "game/game_content.h"

#include "analytics/analytics_content.h"
#include "audio/audio_content.h"
#include "camera/camera_content.h"
#include "engine/content/content_registry.h"
#include "game/economy/coins/coins_content.h"
#include "game/economy/upgrades/upgrades_content.h"
#include "game/items/items_content.h"
#include "game/level/level_content.h"
#include "game/player/bag/bag_content.h"
#include "game/player/player_content.h"
#include "game/production/production_content.h"
#include "game/save/save_content.h"
#include "game/scene/finish_unlock_plate.h"
#include "game/settings/settings_content.h"
#include "game/spending/spending_content.h"
#include "input/input_content.h"
#include "ui/ui_content.h"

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
  RegisterInputContent();
  RegisterCameraContent();
  RegisterPlayerContent();
  RegisterBagContent();
  RegisterUiContent();
  engine::ContentRegistry::RegisterComponent<FinishUnlockPlate>("FinishUnlockPlate", "Base");
}

}  // namespace Brightfold
