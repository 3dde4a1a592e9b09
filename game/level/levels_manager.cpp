/*
 * Turns the stored level counter into a level number, a template index and a pass count, and moves
 * that counter on. The queries read the store at each call, but the settings reference and the
 * looped indexes are static state that OnCreate fills and ResetStatics empties. Before creation
 * the level count is therefore 0 and the index -1. The counter is written by the
 * RequestLevelIncrease handler and by SelectLevel, which raises that same event on its way.
 */
#include "game/level/levels_manager.h"

#include <algorithm>
#include <string>

#include "core/events/events.h"
#include "core/extensions/extensions.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/settings/prefs_keys.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

void LevelsManager::ResetStatics() {
  settingsAsset.Reset();
  loopedLevelIndexes.clear();
}

void LevelsManager::OnCreate() {
  BaseSingleton::OnCreate();
  engine::Engine::AddResetHook(&ResetStatics);
  settingsAsset = &GameSettings::Get();
  const LevelSettings* settings = Settings();
  const int count = GetLevelsCount();
  if (count == 0) engine::Log::Error("LevelsManager: GameSettings has no level templates; no level can be generated");
  if (count > 0 && (settings->loopLevelsFromLevel < 1 || settings->loopLevelsFromLevel > count))
    engine::Log::Error("LevelsManager: loopLevelsFromLevel " + std::to_string(settings->loopLevelsFromLevel) +
                       " is outside 1.." + std::to_string(count) + "; looping from level " +
                       std::to_string(ClampLoopStart(settings->loopLevelsFromLevel, count)));
  loopedLevelIndexes =
      Extensions::CreateFillFromToArray(ClampLoopStart(settings->loopLevelsFromLevel, count) - 1, count);
  const int stored = engine::Prefs::GetInt(PrefsKeys::Level, 0);
  if (stored < 0)
    engine::Log::Error("LevelsManager: the stored level counter \"level\" is " + std::to_string(stored) +
                       ", below 0; it is read as 0");
  if (stored > HighestLevelCounter)
    engine::Log::Error("LevelsManager: the stored level counter \"level\" is " + std::to_string(stored) + ", above " +
                       std::to_string(HighestLevelCounter) + "; it is read as " + std::to_string(HighestLevelCounter));
  Events::RequestLevelIncrease += Handler(this, &LevelsManager::OnRequestLevelIncrease);
}

void LevelsManager::OnDestroy() {
  Events::RequestLevelIncrease -= Handler(this, &LevelsManager::OnRequestLevelIncrease);
}

int LevelsManager::GetLevel() {
  return std::clamp(engine::Prefs::GetInt(PrefsKeys::Level, 0), 0, HighestLevelCounter) + 1;
}

int LevelsManager::GetLevelsCount() {
  const LevelSettings* settings = Settings();
  return settings ? static_cast<int>(settings->levels.size()) : 0;
}

int LevelsManager::ClampLoopStart(int loopLevelsFromLevel, int levelsCount) {
  // std::clamp is undefined when its upper bound lies below its lower one, so a count of 0 must
  // not reach it.
  if (levelsCount <= 0) return 1;
  return std::clamp(loopLevelsFromLevel, 1, levelsCount);
}

int LevelsManager::LevelIndexFor(int levelNumber, int levelsCount, int loopLevelsFromLevel) {
  if (levelsCount <= 0) return -1;
  levelNumber = std::max(levelNumber, 1);
  if (levelNumber <= levelsCount) return levelNumber - 1;
  const int loopFrom = ClampLoopStart(loopLevelsFromLevel, levelsCount);
  const std::vector<int> loop = Extensions::CreateFillFromToArray(loopFrom - 1, levelsCount);
  // Entry 0 of the loop belongs to level loopFrom, hence the offset. With 5 levels looping from 4
  // the loop is {3, 4}: level 6 gives offset 2 and wraps to template 3.
  return Extensions::CircleIndexElement(loop, levelNumber - loopFrom);
}

int LevelsManager::LevelLoopsFor(int levelNumber, int levelsCount, int loopLevelsFromLevel) {
  if (levelsCount <= 0 || levelNumber <= levelsCount) return 1;
  const int loopFrom = ClampLoopStart(loopLevelsFromLevel, levelsCount);
  const int loopLength = levelsCount - loopFrom + 1;
  // With 10 levels looping from 3 a pass is 8 long: level 18 gives 15 / 8 + 1 = 2, level 19 gives
  // 16 / 8 + 1 = 3.
  return (levelNumber - loopFrom) / loopLength + 1;
}

int LevelsManager::GetLevelIndex() {
  const int count = GetLevelsCount();
  if (count == 0) return -1;
  const int n = GetLevel();
  if (n <= count) return n - 1;
  if (loopedLevelIndexes.empty()) return count - 1;
  const int loopFrom = ClampLoopStart(Settings()->loopLevelsFromLevel, count);
  return Extensions::CircleIndexElement(loopedLevelIndexes, n - loopFrom);
}

int LevelsManager::GetLevelLoops() {
  const LevelSettings* settings = Settings();
  return settings ? LevelLoopsFor(GetLevel(), GetLevelsCount(), settings->loopLevelsFromLevel) : 1;
}

// GetLevel is the counter plus 1, so storing it adds one completed level. From HighestLevelCounter
// the stored value goes one above, but reads back clamped, so the level number stays at 1000001.
void LevelsManager::OnRequestLevelIncrease() { engine::Prefs::SetInt(PrefsKeys::Level, GetLevel()); }

void LevelsManager::SelectLevel(int levelIndex) {
  {
    engine::Prefs::Batch selection;
    // Has to precede the write of levelIndex: the handler stores the old counter plus 1, which
    // would otherwise replace the choice.
    Events::RequestLevelIncrease.Call();
    engine::Prefs::SetInt(PrefsKeys::Level, levelIndex);
    engine::Prefs::SetInt(PrefsKeys::LevelIncrease, 0);
    if (!selection.Commit()) {
      engine::Log::Error("LevelsManager: the chosen level " + std::to_string(levelIndex + 1) +
                         " could not be stored; the level stays as it was");
      return;
    }
  }
  Events::ResetAvailable.Call();
  Events::RequestReset.Call();
}

}  // namespace Brightfold
