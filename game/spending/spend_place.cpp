/*
 * Keeps two tallies for a drop-off zone: slots reserved when an item is sent off, and items that
 * have landed, listed in order of arrival. An item therefore passes through two calls, one that
 * reserves and launches it and one it makes itself on landing. Consumption removes the list entry
 * first, then runs one shared step that frees the slot and notifies.
 */
#include "game/spending/spend_place.h"

#include "game/settings/content_bounds.h"
#include "core/extensions/extensions.h"
#include "engine/content/content_registry.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "game/items/iconsumable.h"
#include "game/items/indexable_position.h"

namespace Brightfold {

void SpendPlace::OnCreate() {
  indexablePosition = engine::Ref<IndexablePosition>(Get<IndexablePosition>());
  consumables.reserve(16);
  Sequence({Delay(availableDelay)}).Id(AvailableDelaySequenceId);
}

// The running delay sequence is itself the flag, so ending it by any means opens the place.
bool SpendPlace::IsAvailable() { return !ContainsSequence(AvailableDelaySequenceId); }

void SpendPlace::SetCapacity(int value) {
  capacity = value;
  onCapacityChanged.Invoke();
}

void SpendPlace::AddConsumable(IConsumable* consumable) {
  if (!consumable) return;
  const int index = consumablesCount;
  // Counted before the item moves: with 2 slots reserved this item gets index 2, and another sent
  // before it lands gets 3.
  ++consumablesCount;
  consumable->MoveToSpendPlacePoint(this, index);
}

void SpendPlace::OnConsumableReachedSpendPoint(IConsumable* consumable) {
  consumables.emplace_back(consumable);
  onConsumableCountChanged.Invoke();
  // With capacity 3, a third reservation already makes IsFull true, but onFilled waits for the
  // third landing.
  if (GetConsumablesCount() == capacity) onFilled.Invoke();
}

void SpendPlace::ConsumeFirstConsumable() {
  if (consumables.empty()) {
    engine::Log::Error("SpendPlace: nothing has arrived to consume", sceneObject()->name());
    return;
  }
  ConsumeConsumableUtil(Extensions::PopFirst(consumables).Get());
}

void SpendPlace::ConsumeLastConsumable() {
  if (consumables.empty()) {
    engine::Log::Error("SpendPlace: nothing has arrived to consume", sceneObject()->name());
    return;
  }
  engine::Ref<IConsumable> last = consumables.back();
  consumables.pop_back();
  ConsumeConsumableUtil(last.Get());
}

void SpendPlace::ConsumeConsumableUtil(IConsumable* consumable) {
  // Freed before the callbacks run, so listeners already see the lower count; a null item still
  // gives its slot back.
  --consumablesCount;
  if (consumable) consumable->OnConsumed();
  onConsumableCountChanged.Invoke();
}

void SpendPlace::CheckContent(const SpendPlace& self, engine::ContentCheck& check) {
  if (self.capacity < 1 || self.capacity > kMaxPlaceItems)
    check.Error("capacity", "capacity is " + std::to_string(self.capacity) + ": a place holds 1 to " +
                                std::to_string(kMaxPlaceItems) + " items (at 0 nothing can ever be brought)");
}

void SpendPlace::Fields(engine::FieldVisitor& v, SpendPlace& self) {
  v("consumableType", self.consumableType);
  v("availableDelay", self.availableDelay);
  v("capacity", self.capacity);
}

}  // namespace Brightfold
