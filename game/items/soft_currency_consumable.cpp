/*
 * Overrides the move into the bag so that a coin becomes balance at once instead of flying to a
 * slot.
 */
#include "game/items/soft_currency_consumable.h"

#include "core/events/events.h"
#include "engine/log/log.h"
#include "game/economy/coins/coins_manager.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/settings/game_settings.h"

namespace Brightfold {

void SoftCurrencyConsumable::MoveToCharacterBag(CharacterCarryableBagAbility* bag, int index) {
  PositionIndex = index;
  // The bag has already counted this coin; unless the slot is returned, its count stays above the
  // landed items and blocks spending.
  bag->OnConsumableNotReachedBag(this);
  CoinsManager* coins = CoinsManager::GetInstance();
  if (coins) {
    coins->IncreaseCoinsWithoutNotify(GetInfo().priceValue);
    Corvo::Events::RequestCoinPickUpAnimation.Call(GetPosition(), coins->GetCoinsCount());
  } else {
    engine::Log::Error("a coin was picked up with no CoinsManager in the scene; it is not credited", name());
  }
  OnConsumed();
}

}  // namespace Brightfold
