#pragma once
// CoinsManager: the player's coin balance and the takings of the current level.
//
// The balance is the int under "coins" in the preference store. It is never cached: every query
// reads the store (0 when absent) and every change writes it at once; a write the disk does not
// take stays in the store's memory, so the balance goes on changing. A negative stored balance
// is reset to 0, with a warning, when the manager is created. Beside it two per-level
// counters, not stored: coinsCountOnLevel, the net change of the balance since the last
// GameStarted, and coinsMultiplierOnLevel, the multiplier last applied to those takings (0 before
// the first GameStarted, 1 after each).
//
// A change by `count`:
//   - notifying (IncreaseCoins, DecreaseCoins, MultiplyCoinsOnLevel): nothing at all when the
//     change is 0; else the silent change, then CoinsCountChanged.
//   - silent (the WithoutNotify forms): coinsCountOnLevel grows by the change, the store receives
//     the new balance (also for a change of 0), and when the balance grew CoinsCountIncreased is
//     raised with the amount added. "WithoutNotify" spares only CoinsCountChanged.
// The arithmetic is done in 64 bits and the results are saturated to the int range: a change
// that would pass the largest or smallest balance stops there, and coinsCountOnLevel and the
// CoinsCountIncreased amount are what the balance actually moved by. So a decrease never wraps a
// (possibly negative) balance round into coins, and no increase ever lowers it. A decrease larger
// than the balance is not refused: it stores a negative balance (callers test IsCoinsEnough or
// clamp to GetCoinsCount first).
//
// Every change returns whether the new balance was stored; when the store refused the write, the
// balance, the level's takings and the events stay as they were (payments test it).
//
// Main thread only; every event is raised before the call returns.
#include <cstdint>

#include "core/base/base_singleton.h"

namespace Brightfold {

class CoinsManager : public Corvo::Utils::BaseSingleton<CoinsManager> {
 public:
  // Registers the instance and subscribes OnGameStarted to GameStarted; OnDestroy unsubscribes.
  void OnCreate() override;
  void OnDestroy() override;

  [[nodiscard]] int GetCoinsCount() const;
  [[nodiscard]] bool IsCoinsEnough(int count) const;
  [[nodiscard]] int GetCoinsCountOnLevel() const { return coinsCountOnLevel; }
  [[nodiscard]] int GetCoinsMultiplierOnLevel() const { return coinsMultiplierOnLevel; }
  // coinsCountOnLevel / coinsMultiplierOnLevel, truncated toward zero; 0 while the multiplier is 0.
  [[nodiscard]] int GetCoinsCountOnLevelWithoutMultiplier() const;

  bool IncreaseCoins(int count);
  bool IncreaseCoinsWithoutNotify(int count);
  bool DecreaseCoins(int count);
  bool DecreaseCoinsWithoutNotify(int count);
  // Sets the multiplier, then changes the balance by coinsCountOnLevel x (multiplier - 1), so the
  // level's takings become the old takings times the multiplier.
  bool MultiplyCoinsOnLevel(int multiplier);
  bool MultiplyCoinsOnLevelWithoutNotify(int multiplier);

  // The notifying change by `count` (negative to take coins), as paying into a place uses it.
  bool IncreaseCoinsUtil(int count);

  // GameStarted: coinsCountOnLevel = 0, coinsMultiplierOnLevel = 1.
  void OnGameStarted();

  // `value` limited to the int range.
  [[nodiscard]] static int Saturate(std::int64_t value);


 private:
  bool ChangeUtil(std::int64_t change);
  bool ChangeWithoutNotifyUtil(std::int64_t change);
  // Sets the multiplier; returns the change that makes the level's takings the old ones times it.
  std::int64_t SetMultiplier(int multiplier);

  int coinsCountOnLevel = 0;
  int coinsMultiplierOnLevel = 0;
};

}  // namespace Brightfold
