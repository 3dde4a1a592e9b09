#pragma once
// BatteryConsumable: the item a producer makes; carried in the stack (needs a free place there).
#include "game/items/iconsumable.h"

namespace Brightfold {

class BatteryConsumable : public IConsumable {
 public:
  ConsumableType GetConsumableType() override { return ConsumableType::battery; }
  bool IsNeedToCheckBagFull() override { return true; }
};

}  // namespace Brightfold
