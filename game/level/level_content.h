#pragma once
// Registers the content types of the level cycle (GameManager, LevelsManager, GenerationManager,
// LevelFinish, GroundColorManager). Calling it again is harmless.
namespace Brightfold {
void RegisterLevelContent();
}
