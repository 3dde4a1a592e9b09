#pragma once
// Registers every content type of the game (settings assets, components, enums) once per process,
// and names what a content directory must hold for the game to run.
#include <string>
#include <vector>

namespace engine {
class ContentDatabase;
}

namespace Brightfold {

void RegisterGameContent();

// Appends one message per missing piece: the game scene template and the settings assets
// (GameSettings, MainCameraSettings, ColorSettings) the game reads at start.
void CheckGameContentPresent(const engine::ContentDatabase& db, std::vector<std::string>& missing);

}  // namespace Brightfold
