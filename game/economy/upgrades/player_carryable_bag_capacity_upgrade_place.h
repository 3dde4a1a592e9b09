#pragma once
// PlayerCarryableBagCapacityUpgradePlace: the station that raises the capacity of the character's
// carried stack, along the character settings' capacitySettings. Its level is the stored carrying
// capacity level ("pci"), shared by every such station: each one reads it on its first frame and
// at every PlayerCapacityUpgraded (the field alone, no callbacks). Buying a level gives the
// character that level's capacity and stores the index, which makes every station read it again.
#include <vector>

#include "game/economy/upgrades/iupgradable.h"
#include "game/settings/game_settings.h"

namespace Brightfold {

class PlayerCarryableBagCapacityUpgradePlace : public IUpgradable {
 public:
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnDestroy() override;

  void OnPlayerCapacityUpgraded();

  [[nodiscard]] std::string GetUpgradeLevelInfo() override;
  [[nodiscard]] int GetNextUpgradePrice() override;
  [[nodiscard]] int GetUpgradesCount() override { return static_cast<int>(settings.size()); }
  void UpdateAccordingUpgradeIndex() override;
  [[nodiscard]] bool IsNeedToShowUpgradePopUp() override { return true; }
  void OnUpgradeSucceed() override;

 private:
  std::vector<CapacitySettings> settings;
};

}  // namespace Brightfold
