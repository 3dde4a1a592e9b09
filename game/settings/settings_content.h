#pragma once
// Registers the content types of the game's settings (GameSettings, MainCameraSettings,
// ColorSettings, their records, ConsumableType, Level) and installs the game's layers
// (InstallGameLayers), so it must run before content is loaded. Calling it again is harmless.
namespace Brightfold {
void RegisterSettingsContent();
}
