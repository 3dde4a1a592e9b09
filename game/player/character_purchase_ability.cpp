#include "game/player/character_purchase_ability.h"

#include <algorithm>

#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "game/economy/coins/coins_manager.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/player/character.h"

namespace Brightfold {

void CharacterPurchaseAbility::OnCreate() {
  character = Get<Character>();
  settings = GameSettings::Get().characterSettings;
}

void CharacterPurchaseAbility::OnTriggerStay(engine::Collider* other) {
  if (!other) return;
  if (PurchasablePlace* place = other->sceneObject()->Get<PurchasablePlace>()) TryPurchase(place);
}

void CharacterPurchaseAbility::TryPurchase(PurchasablePlace* place) {
  Character* walker = character.Get();
  if (!place || place->IsPurchased() || (walker && walker->IsRunning()) || IsTimeOutRunning()) return;
  CoinsManager* coins = CoinsManager::GetInstance();
  if (!coins) return;
  const int amount = std::min(place->GetNextPurchaseAmount(), std::max(0, coins->GetCoinsCount()));
  if (amount <= 0) return;
  if (!coins->DecreaseCoins(amount)) return;  // the balance could not be stored: nothing is paid
  place->Purchase(amount);
  RunTimeout();
}

void CharacterPurchaseAbility::RunTimeout() {
  Sequence({Delay(settings.purchaseDelay)}).SetId(TimeoutSequenceId);
}

}  // namespace Brightfold
