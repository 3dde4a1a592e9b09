#pragma once
// LevelsManager: counts levels and picks the template of the current one, looping over the tail
// of the level list after the last level.
//
// The stored counter "level" is the number of levels completed; the current level number is that
// plus 1 and is not bounded by the number of levels. Level n <= count plays template n - 1; a
// later one plays loopedLevelIndexes[(n - loopLevelsFromLevel) modulo its length], where
// loopedLevelIndexes = (loopLevelsFromLevel - 1, ..., count - 1). With 10 levels looping from 3,
// level 11 plays template 2, level 18 template 9, level 19 template 2 again.
//
// Bad content or a bad stored counter never crashes: loopLevelsFromLevel is clamped into
// 1..count, a negative stored counter reads as 0 and one above HighestLevelCounter as that
// (either logged once at creation), and with no level at
// all GetLevelIndex is -1 (GenerationManager then generates nothing and logs why).
#include <vector>

#include "core/base/base_singleton.h"
#include "game/settings/game_settings.h"

namespace Brightfold {

class LevelsManager : public Corvo::Utils::BaseSingleton<LevelsManager> {
 public:
  void OnCreate() override;
  void OnDestroy() override;

  // A stored counter beyond any real play (a damaged store): read as this, so a level number
  // always fits an int.
  static constexpr int HighestLevelCounter = 1'000'000;

  // The stored counter + 1 (a counter outside 0..HighestLevelCounter reads as the nearer end).
  [[nodiscard]] static int GetLevel();
  [[nodiscard]] static int GetLevelsCount();
  // Index from 0 of the current level's template; -1 when there are no levels.
  [[nodiscard]] static int GetLevelIndex();
  // Passes through the level list, the first counting as 1.
  [[nodiscard]] static int GetLevelLoops();

  // The selection rules on plain numbers (the statics above apply them to the current state).
  [[nodiscard]] static int LevelIndexFor(int levelNumber, int levelsCount, int loopLevelsFromLevel);
  [[nodiscard]] static int LevelLoopsFor(int levelNumber, int levelsCount, int loopLevelsFromLevel);
  // loopLevelsFromLevel kept within 1..levelsCount (1 when there are no levels).
  [[nodiscard]] static int ClampLoopStart(int loopLevelsFromLevel, int levelsCount);

  // RequestLevelIncrease: "level" grows by 1.
  void OnRequestLevelIncrease();

  // Jumps to the level of template `levelIndex` (level number levelIndex + 1): raises
  // RequestLevelIncrease (the saved records are erased), stores levelIndex under "level" and clears
  // the win marker "inclevel", all in one store transaction, then raises ResetAvailable and
  // RequestReset. Clearing the marker keeps a win recorded before the choice from advancing the
  // reset one level past it.
  static void SelectLevel(int levelIndex);

  [[nodiscard]] static const std::vector<int>& LoopedLevelIndexes() { return loopedLevelIndexes; }

 private:
  static void ResetStatics();

  // The LevelSettings section of the GameSettings asset (held by a reference that reads as gone
  // when the content is unloaded).
  [[nodiscard]] static const LevelSettings* Settings() {
    const GameSettings* asset = settingsAsset.Get();
    return asset ? &asset->levelSettings : nullptr;
  }

  static inline engine::Ref<GameSettings> settingsAsset;
  static inline std::vector<int> loopedLevelIndexes;
};

}  // namespace Brightfold
