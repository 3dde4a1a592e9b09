#pragma once
// Registers every content type of the game (settings assets, components, enums) once per process.

namespace Brightfold {

void RegisterGameContent();

}  // namespace Brightfold
