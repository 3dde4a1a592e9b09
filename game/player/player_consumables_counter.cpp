/*
 * Keeps one counter object per tracked item type and feeds them from the bag's added and removed
 * callbacks. An item is offered to the counters in turn until one accepts it, and the accepting
 * counter raises its own event with the new count.
 */
#include "game/player/player_consumables_counter.h"

#include "core/events/events.h"
#include "engine/object/scene_object.h"
#include "game/items/iconsumable.h"
#include "game/player/bag/character_carryable_bag_ability.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

bool PlayerConsumablesCounter::IConsumableCounter::TryAddConsumable(IConsumable* consumable) {
  // Returning false tells the caller's loop to try the next counter; an item whose type no counter
  // tracks therefore changes nothing and raises nothing.
  if (!consumable || consumable->GetConsumableType() != consumableType) return false;
  ++count;
  RaiseCountChangedEvent();
  return true;
}

bool PlayerConsumablesCounter::IConsumableCounter::TryRemoveConsumable(IConsumable* consumable) {
  if (!consumable || consumable->GetConsumableType() != consumableType) return false;
  // Changed before the event is raised, because the event passes the stored count along.
  --count;
  RaiseCountChangedEvent();
  return true;
}

void PlayerConsumablesCounter::BatteryConsumableCounter::RaiseCountChangedEvent() {
  Events::PlayerBatteryConsumablesCountChanged.Call(count);
}

void PlayerConsumablesCounter::OnCreate() {
  counters.clear();
  // A further counted type needs its own IConsumableCounter subclass added here; the add, remove,
  // reset and lookup loops then cover it unchanged.
  counters.push_back(std::make_unique<BatteryConsumableCounter>());
  bag = Get<CharacterCarryableBagAbility>();
  if (CharacterCarryableBagAbility* b = bag.Get()) {
    b->onConsumableAdded += Handler(this, &PlayerConsumablesCounter::OnConsumableAdded);
    b->onConsumableRemoved += Handler(this, &PlayerConsumablesCounter::OnConsumableRemoved);
  }
  Events::AfterGenerationPreReset += Handler(this, &PlayerConsumablesCounter::OnAfterGenerationPreReset);
}

void PlayerConsumablesCounter::OnDestroy() {
  // This event does not belong to the character's object, so the handler has to be taken off
  // before this component goes.
  Events::AfterGenerationPreReset -= Handler(this, &PlayerConsumablesCounter::OnAfterGenerationPreReset);
}

int PlayerConsumablesCounter::GetConsumablesCount(ConsumableType type) const {
  for (const auto& c : counters)
    if (c->GetConsumableType() == type) return c->GetCount();
  return -1;
}

void PlayerConsumablesCounter::OnConsumableAdded(IConsumable* consumable) {
  for (auto& c : counters)
    if (c->TryAddConsumable(consumable)) return;
}

void PlayerConsumablesCounter::OnConsumableRemoved(IConsumable* consumable) {
  for (auto& c : counters)
    if (c->TryRemoveConsumable(consumable)) return;
}

void PlayerConsumablesCounter::OnAfterGenerationPreReset() {
  for (auto& c : counters) c->ResetCounter();
}

}  // namespace Brightfold
