#include "game/game_content.h"

#include "camera/camera_content.h"
#include "engine/content/content_registry.h"
#include "game/level/level_content.h"
#include "game/player/player_content.h"
#include "game/save/save_content.h"
#include "game/scene/finish_unlock_plate.h"
#include "game/settings/settings_content.h"
#include "input/input_content.h"
#include "ui/ui_content.h"

namespace Brightfold {

void RegisterGameContent() {
  // Settings first: they name the game's layers, which templates refer to by name.
  RegisterSettingsContent();
  RegisterSaveContent();
  RegisterLevelContent();
  RegisterInputContent();
  RegisterCameraContent();
  RegisterPlayerContent();
  RegisterUiContent();
  engine::ContentRegistry::RegisterComponent<FinishUnlockPlate>("FinishUnlockPlate", "Base");
}

}  // namespace Brightfold
