/*
 * Moves items from production places into the carried stack and from the stack into spend places
 * while the character stays in their triggers. Two counts drive it: consumablesCount includes
 * items still on their way, while consumables holds those that have arrived. A pick-up raises the
 * first at once, and the item later reports whether it reached the bag. Timeouts per item type
 * space out the transfers.
 */
#include "game/player/bag/character_carryable_bag_ability.h"

#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "game/items/iconsumable.h"
#include "game/items/indexable_position.h"
#include "game/player/character.h"
#include "game/production/production_place.h"
#include "game/spending/spend_place.h"

namespace Brightfold {

CharacterCarryableBagAbility::CharacterCarryableBagAbility() = default;
CharacterCarryableBagAbility::~CharacterCarryableBagAbility() = default;

void CharacterCarryableBagAbility::OnCreate() {
  consumables.reserve(32);
  consumablePickUpTimeOut = std::make_unique<ConsumablePickUpTimeOutFactory>(this);
  consumableSpendTimeOut = std::make_unique<ConsumableSpendTimeOutFactory>(this);
  character = engine::Ref<Character>(Get<Character>());
  indexablePosition = engine::Ref<IndexablePosition>(Get<IndexablePosition>());
  // A startCapacity of -1 means the capacity is not set here.
  if (startCapacity != -1) SetBagCapacity(startCapacity);
}

void CharacterCarryableBagAbility::OnTriggerStay(engine::Collider* other) {
  if (!other) return;
  engine::SceneObject* object = other->sceneObject();
  // An object with both components counts as a production place only.
  if (ProductionPlace* production = object->Get<ProductionPlace>())
    TryPickUpConsumableFromProducePlace(production);
  else if (SpendPlace* spend = object->Get<SpendPlace>())
    TrySpendConsumableInSpendPlace(spend);
}

void CharacterCarryableBagAbility::OnConsumableReachedBag(IConsumable* consumable) {
  consumables.emplace_back(consumable);
  onConsumableAdded.Invoke(consumable);
}

// The item never entered the list, so only the reserved slot is given back.
void CharacterCarryableBagAbility::OnConsumableNotReachedBag(IConsumable* /*consumable*/) { --consumablesCount; }

void CharacterCarryableBagAbility::ResetBag() {
  consumablesCount = 0;
  consumables.clear();
}

void CharacterCarryableBagAbility::TryPickUpConsumableFromProducePlace(ProductionPlace* place) {
  if (!place || !place->HasConsumables()) return;
  const ConsumableType type = place->GetConsumableType();
  if (consumablePickUpTimeOut && consumablePickUpTimeOut->IsTimeoutRunning(type)) return;
  // The top item is looked at before it is popped, so a full bag leaves it in the pile. Items that
  // skip the full check, such as coins, still pass.
  IConsumable* top = place->GetLastConsumable();
  if (!top || (top->IsNeedToCheckBagFull() && IsBagFull())) return;
  IConsumable* consumable = place->PopLastConsumable();
  if (!consumable) return;
  // Read before the move, because a coin is consumed inside MoveToCharacterBag.
  const ConsumableType itemType = consumable->GetConsumableType();
  const int index = consumablesCount;
  // Must precede the move, since a coin gives its slot back during that call. With 4 carried, the
  // coin gets index 4 and the count goes to 5 and back to 4.
  ++consumablesCount;
  consumable->MoveToCharacterBag(this, index);
  if (consumablePickUpTimeOut) consumablePickUpTimeOut->RunTimeout(itemType);
}

void CharacterCarryableBagAbility::TrySpendConsumableInSpendPlace(SpendPlace* place) {
  if (!place || place->IsFull() || !place->IsAvailable()) return;
  const Character* c = character.Get();
  if (c && c->IsRunning()) return;
  const ConsumableType type = place->GetConsumableType();
  if (consumableSpendTimeOut && consumableSpendTimeOut->IsTimeoutRunning(type)) return;
  // Nothing is spent while an item is in flight: with 4 counted and 3 landed, it waits, so slot
  // numbers do not shift under an arriving item.
  if (consumablesCount != GetLandedCount()) return;
  const int node = FindNeededTypeConsumableNode(type);
  if (node < 0) return;
  // Done before the erase, while node still marks the item being spent. Spending node 1 of 4 moves
  // the items at 2 and 3 down one slot.
  DecrementConsumablesPositionIndexAfterConsumable(node);
  SpendConsumableToPlace(place, node);
  if (consumableSpendTimeOut) consumableSpendTimeOut->RunTimeout(type);
}

int CharacterCarryableBagAbility::FindNeededTypeConsumableNode(ConsumableType type) const {
  // Searches from the top, so the match found has the fewest items above it to shift.
  for (int i = GetLandedCount() - 1; i >= 0; --i) {
    IConsumable* item = consumables[static_cast<std::size_t>(i)].Get();
    if (item && item->GetConsumableType() == type) return i;
  }
  return -1;
}

void CharacterCarryableBagAbility::DecrementConsumablesPositionIndexAfterConsumable(int node) {
  for (std::size_t i = static_cast<std::size_t>(node) + 1; i < consumables.size(); ++i)
    if (IConsumable* above = consumables[i].Get()) above->DecrementPositionHashInCharacterBag(this);
}

void CharacterCarryableBagAbility::SpendConsumableToPlace(SpendPlace* place, int node) {
  IConsumable* item = consumables[static_cast<std::size_t>(node)].Get();
  place->AddConsumable(item);
  consumables.erase(consumables.begin() + node);
  --consumablesCount;
  // Raised last, when the list and the count agree again.
  onConsumableRemoved.Invoke(item);
}

}  // namespace Brightfold
