#pragma once
// The carrying capacity level, kept outside the level records: the int under "pci" (an index into
// the character settings' capacitySettings, 0 when absent), which survives level advances.
//
// PlayerSaveManager (scene singleton): reads it, and writes it at once followed by
// PlayerCapacityUpgraded (the capacity stations re-read it).
// PlayerCarryableBagCapacityUpgradeRestorable (on the character): on its first frame gives the
// carried stack the capacity of that level; a stored level outside the table is reported and the
// nearest level of the table is used.
#include "core/base/base.h"
#include "core/base/base_singleton.h"

namespace Brightfold {

class PlayerSaveManager : public Corvo::Utils::BaseSingleton<PlayerSaveManager> {
 public:
  [[nodiscard]] static int GetBagCapacityUpgradeIndex();
  static void SetBagCapacityUpgradeIndex(int index);
};

class PlayerCarryableBagCapacityUpgradeRestorable : public Corvo::Core::Base {
 public:
  void OnFirstFrame() override;
};

}  // namespace Brightfold
