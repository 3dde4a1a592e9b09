#pragma once
// VideoSoftCurrencyConsumable: the second coin kind, carried in the stack like a battery.
#include "game/items/iconsumable.h"

namespace Brightfold {

class VideoSoftCurrencyConsumable : public IConsumable {
 public:
  ConsumableType GetConsumableType() override { return ConsumableType::soft_video; }
  bool IsNeedToCheckBagFull() override { return true; }
};

}  // namespace Brightfold
