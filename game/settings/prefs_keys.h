#pragma once
// Every preference-store key the game writes, apart from those of sound, vibration and analytics.
#include <string_view>

namespace Brightfold {

struct PrefsKeys {
  static constexpr std::string_view Coins = "coins";        // int, coin balance
  static constexpr std::string_view Level = "level";        // int, levels completed (current level is this + 1)
  static constexpr std::string_view LevelIncrease = "inclevel";  // int, 1: the level was won, the next reset advances
  static constexpr std::string_view SaveHashes = "sh";      // PrefsX list of strings: the save hashes
  static constexpr std::string_view SaveData = "sd";        // PrefsX list of strings: the saved records
  static constexpr std::string_view PlayerBagCapacityUpgradeIndex = "pci";  // int, carried-stack capacity level
};

}  // namespace Brightfold
