#include "game/player/character_purchase_ability.h"

#include <algorithm>

#include "core/events/events.h"
#include "engine/object/scene_object.h"
#include "engine/prefs/prefs.h"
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
  // The coins taken and the plot's record are stored together: with the record left to the delayed
  // save, a game killed in between would have lost the coins paid (and a level whose coin stack is
  // spent could no longer be won).
  engine::Prefs::Batch payment;
  if (!coins->DecreaseCoins(amount)) return;  // the balance could not be stored: nothing is paid
  place->Purchase(amount);
  Corvo::Events::RequestSave.Call();
  payment.Commit();
  RunTimeout();
}

void CharacterPurchaseAbility::RunTimeout() {
  Sequence({Delay(settings.purchaseDelay)}).Id(TimeoutSequenceId);
}

}  // namespace Brightfold
