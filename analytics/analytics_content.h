#pragma once
// Registers the analytics content types (AnalyticsManagerPelagonGames, LevelFinishType). Calling
// it again is harmless.
namespace Brightfold {
void RegisterAnalyticsContent();
}
