#pragma once
// SoftCurrencyConsumable: a coin. Picked up, it never enters the carried stack: the stack's slot is
// given back (OnConsumableNotReachedBag), the balance is credited with the soft info's priceValue
// without a broadcast, RequestCoinPickUpAnimation is raised with the coin's world position and the
// new balance, and the coin returns to its pool. A full stack does not stop it.
#include "game/items/iconsumable.h"

namespace Brightfold {

class SoftCurrencyConsumable : public IConsumable {
 public:
  ConsumableType GetConsumableType() override { return ConsumableType::soft; }
  bool IsNeedToCheckBagFull() override { return false; }
  void MoveToCharacterBag(CharacterCarryableBagAbility* bag, int index) override;
};

}  // namespace Brightfold
