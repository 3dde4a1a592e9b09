/*
 * Holds the balance arithmetic behind the coin calls. The increase, decrease and multiply calls
 * turn their argument into one signed 64-bit change and pass it to ChangeWithoutNotifyUtil, either
 * directly or through ChangeUtil, which adds CoinsCountChanged after a successful write. The level
 * counters follow the balance only through that path, and OnGameStarted starts them afresh.
 */
#include "game/economy/coins/coins_manager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/events/events.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/settings/prefs_keys.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

int CoinsManager::Saturate(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

void CoinsManager::OnCreate() {
  BaseSingleton::OnCreate();
  Events::GameStarted += Handler(this, &CoinsManager::OnGameStarted);
  // A damaged or edited store may hold a debt no level can pay off.
  if (const int stored = GetCoinsCount(); stored < 0) {
    engine::Log::Warning("the stored coin balance \"" + std::string(PrefsKeys::Coins) + "\" is " +
                             std::to_string(stored) + ", below 0; it is reset to 0",
                         sceneObject()->name());
    engine::Prefs::SetInt(PrefsKeys::Coins, 0);
  }
}

void CoinsManager::OnDestroy() { Events::GameStarted -= Handler(this, &CoinsManager::OnGameStarted); }

int CoinsManager::GetCoinsCount() const { return engine::Prefs::GetInt(PrefsKeys::Coins, 0); }

bool CoinsManager::IsCoinsEnough(int count) const { return GetCoinsCount() >= count; }

int CoinsManager::GetCoinsCountOnLevelWithoutMultiplier() const {
  if (coinsMultiplierOnLevel == 0) return 0;
  // In 64 bits: the smallest int divided by -1 does not fit an int.
  return Saturate(std::int64_t{coinsCountOnLevel} / coinsMultiplierOnLevel);
}

bool CoinsManager::IncreaseCoins(int count) { return ChangeUtil(count); }
bool CoinsManager::IncreaseCoinsWithoutNotify(int count) { return ChangeWithoutNotifyUtil(count); }
// Widened before the sign is turned: the smallest int, -2147483648, has no positive counterpart in
// an int.
bool CoinsManager::DecreaseCoins(int count) { return ChangeUtil(-std::int64_t{count}); }
bool CoinsManager::DecreaseCoinsWithoutNotify(int count) { return ChangeWithoutNotifyUtil(-std::int64_t{count}); }
// SetMultiplier runs first, as the argument, so the multiplier is set even when the resulting
// change is 0, as with multiplier 1 or before any takings.
bool CoinsManager::MultiplyCoinsOnLevel(int multiplier) { return ChangeUtil(SetMultiplier(multiplier)); }
bool CoinsManager::MultiplyCoinsOnLevelWithoutNotify(int multiplier) {
  return ChangeWithoutNotifyUtil(SetMultiplier(multiplier));
}
bool CoinsManager::IncreaseCoinsUtil(int count) { return ChangeUtil(count); }

bool CoinsManager::ChangeUtil(std::int64_t change) {
  if (change == 0) return true;
  if (!ChangeWithoutNotifyUtil(change)) return false;
  Events::CoinsCountChanged.Call();
  return true;
}

bool CoinsManager::ChangeWithoutNotifyUtil(std::int64_t change) {
  const std::int64_t balance = GetCoinsCount();
  const int newBalance = Saturate(balance + change);
  // What the balance really moved by. At 2147483600 a change of 100 stops at 2147483647, so
  // applied is 47, and the counter and the event get 47.
  const std::int64_t applied = newBalance - balance;
  if (!engine::Prefs::SetInt(PrefsKeys::Coins, newBalance)) return false;
  // Updated before the event, so a CoinsCountIncreased handler already reads the new balance and
  // the new takings.
  coinsCountOnLevel = Saturate(coinsCountOnLevel + applied);
  if (applied >= 1) Events::CoinsCountIncreased.Call(Saturate(applied));
  return true;
}

std::int64_t CoinsManager::SetMultiplier(int multiplier) {
  const std::int64_t oldCount = coinsCountOnLevel;
  coinsMultiplierOnLevel = multiplier;
  // With takings of 30 and multiplier 3 the change is 60, which brings the takings to 90. Both
  // factors are 64-bit, so the product of two int-sized values cannot overflow.
  return oldCount * (std::int64_t{multiplier} - 1);
}

void CoinsManager::OnGameStarted() {
  coinsCountOnLevel = 0;
  coinsMultiplierOnLevel = 1;
}

}  // namespace Brightfold
