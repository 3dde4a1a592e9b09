/*
 * Manages a pile of pooled items and the slot indexes they occupy. An item takes a slot when it is
 * sent to the pile, joins the consumables list only when it reports its arrival, and gives the
 * slot back when popped. The callbacks tell producers and other listeners about these changes.
 */
#include "game/production/production_place.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/extensions/extensions.h"
#include "core/pool/pools_manager.h"
#include "engine/content/content_registry.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"
#include "game/items/iconsumable.h"
#include "game/items/indexable_position.h"

namespace Brightfold {

void ProductionPlace::OnCreate() { indexablePosition = Get<IndexablePosition>(); }

IndexablePosition* ProductionPlace::GetIndexablePosition() const { return indexablePosition.Get(); }

void ProductionPlace::SetCapacity(int n) {
  // Slots below slotsMade already exist (free, reserved or held): make only the ones past them.
  for (int slot = slotsMade; slot < n; ++slot) availablePositionIndexes.push_back(slot);
  // slotsMade never shrinks, so no index is handed out twice: going from 3 to 5 adds slots 3 and
  // 4, while dropping to 2 and returning to 5 adds none.
  slotsMade = std::max(slotsMade, n);
  capacity = n;
  onCapacityChanged.Invoke();
}

int ProductionPlace::PopAvailablePositionIndex() {
  if (availablePositionIndexes.empty()) {
    engine::Log::Error("ProductionPlace: no free slot left to take", name());
    return -1;
  }
  // The list stays in ascending order, so the front is the lowest free slot.
  return Extensions::PopFirst(availablePositionIndexes);
}

void ProductionPlace::PushAvailablePositionIndex(int index) {
  // Inserts in order: returning 3 to the free slots 2 and 4 gives 2, 3, 4.
  const auto at = std::lower_bound(availablePositionIndexes.begin(), availablePositionIndexes.end(), index);
  availablePositionIndexes.insert(at, index);
}

void ProductionPlace::TryAddConsumableToPickUpPoint() {
  if (IsFull()) return;
  engine::Transform* spawn = spawnPoint.Get();
  Corvo::Pool::PoolableElement* element = Corvo::Pool::PoolsManager::RetrieveElement(
      GetConsumableClassType(consumableType), [spawn](Corvo::Pool::PoolableElement* e) {
        if (spawn) e->transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
      });
  auto* consumable = static_cast<IConsumable*>(element);
  // The slot is reserved now, before the item arrives, so items still on their way cannot be given
  // the same one.
  consumable->MoveToCharacterPickUpPoint(this, PopAvailablePositionIndex());
}

void ProductionPlace::ForceAddConsumablesToPickUpPoint(int count) {
  for (int placed = 0; placed < count; ++placed) {
    if (availablePositionIndexes.empty()) {
      engine::Log::Error("ProductionPlace: asked to place " + std::to_string(count) + " items at once but only " +
                             std::to_string(placed) + " slots were free; placed " + std::to_string(placed),
                         name());
      return;
    }
    auto* consumable =
        static_cast<IConsumable*>(Corvo::Pool::PoolsManager::RetrieveElement(GetConsumableClassType(consumableType)));
    consumable->ForceMoveToCharacterPickUpPoint(this, PopAvailablePositionIndex());
  }
}

void ProductionPlace::OnConsumableReachedPickUpPoint(IConsumable* consumable) {
  consumables.emplace_back(consumable);
  onConsumableCountChanged.Invoke();
  if (IsFull()) onFullReached.Invoke();
}

IConsumable* ProductionPlace::GetLastConsumable() const {
  return consumables.empty() ? nullptr : consumables.back().Get();
}

IConsumable* ProductionPlace::PopLastConsumable() {
  if (consumables.empty()) return nullptr;
  IConsumable* consumable = consumables.back().Get();
  consumables.pop_back();
  // Freed before the callbacks run, so a producer woken by the count change already finds the slot
  // available.
  if (consumable) PushAvailablePositionIndex(consumable->PositionIndex);
  onConsumableCountChanged.Invoke();
  if (consumables.empty()) {
    onPreBecomeEmpty.Invoke();
    // A handler may destroy this object, as InstantProductionPlace does, so only the local pointer
    // is used afterwards.
    onBecomeEmpty.Invoke();
  }
  return consumable;
}

void PayRewardIntoPile(Corvo::Core::Base& host, ProductionPlace* pile, int count, float delay, float afterDelay,
                       std::function<void()> onFinish) {
  // A negative count would otherwise shorten the final wait below afterDelay.
  if (count < 0) count = 0;
  if (pile && count > 0) {
    // Held as a Ref and looked up for each item, because the pile may be gone before the payout
    // ends.
    const engine::Ref<ProductionPlace> target(pile);
    host.Sequence({host.OnFinish([target] {
                     if (ProductionPlace* p = target.Get()) p->TryAddConsumableToPickUpPoint();
                   }),
                   host.Delay(delay)})
        .Loops(count);
  }
  // Runs beside the payout, and also when there is no pile. With count 3, delay 0.5 and afterDelay
  // 1, items are due at 0, 0.5 and 1 s and onFinish at 2.5 s.
  host.Sequence({host.Delay(afterDelay + delay * static_cast<float>(count)), host.OnFinish(std::move(onFinish))});
}

void ProductionPlace::Fields(engine::FieldVisitor& v, ProductionPlace& self) {
  v("consumableType", self.consumableType);
  v("spawnPoint", self.spawnPoint);
}

}  // namespace Brightfold
