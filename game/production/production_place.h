#pragma once
// ProductionPlace: the pick-up pile of one item type (a producer's tray, a charger's or ride's coin
// pile, a pre-filled pile). It takes items of its type from the pools, reserves the lowest free
// slot of its layout and flies (or puts) the item there; the carried stack takes items back off
// the top.
//
// Counts with flights: a slot counts as used from the moment an item is sent to it (the reserved
// count, which IsFull uses), the item counts as available only once it has landed (the landed
// count, GetConsumablesCount, which displays use). IsFull holds when the reserved count is at
// least the capacity, so a capacity lowered below the items held reads full.
//
// Slots: SetCapacity(n) makes the slots up to n - 1 that were never made before and appends them
// to the ascending free list; lowering the capacity takes no free slot away, and raising it again
// never makes a slot twice. Freed slots go back in ascending order and production always takes
// the lowest, so gaps are refilled from the bottom.
//
// Events (per-object callback lists, oldest subscriber first): onCapacityChanged,
// onConsumableCountChanged (landing and pick-up), onFullReached (a landing that leaves the place
// full), onPreBecomeEmpty then onBecomeEmpty (the last landed item picked up).
#include <functional>
#include <vector>

#include "core/base/base.h"
#include "core/events/callback_list.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "game/settings/consumable_type.h"

namespace engine {
class Transform;
}

namespace Brightfold {

class IConsumable;
class IndexablePosition;

class ProductionPlace : public Corvo::Core::Base {
 public:
  ConsumableType consumableType = ConsumableType::battery;  // the type of every item here
  engine::Ref<engine::Transform> spawnPoint;                 // where a new item starts its flight

  Corvo::CallbackList<> onCapacityChanged;
  Corvo::CallbackList<> onPreBecomeEmpty;
  Corvo::CallbackList<> onBecomeEmpty;
  Corvo::CallbackList<> onFullReached;
  Corvo::CallbackList<> onConsumableCountChanged;

  // Fetches the layout on the same object.
  void OnCreate() override;

  [[nodiscard]] IndexablePosition* GetIndexablePosition() const;
  [[nodiscard]] ConsumableType GetConsumableType() const { return consumableType; }

  void SetCapacity(int capacity);
  [[nodiscard]] int GetCapacity() const { return capacity; }
  // Landed items.
  [[nodiscard]] int GetConsumablesCount() const { return static_cast<int>(consumables.size()); }
  [[nodiscard]] bool HasConsumables() const { return !consumables.empty(); }
  // Slots in use: landed items plus items in flight to the place.
  [[nodiscard]] int GetReservedCount() const {
    return slotsMade - static_cast<int>(availablePositionIndexes.size());
  }
  [[nodiscard]] bool IsFull() const { return GetReservedCount() >= capacity; }

  // Removes and returns the lowest free slot (-1 when none is left; callers test IsFull first).
  int PopAvailablePositionIndex();
  // Gives a slot back, keeping the free list ascending.
  void PushAvailablePositionIndex(int index);
  [[nodiscard]] const std::vector<int>& GetAvailablePositionIndexes() const { return availablePositionIndexes; }

  // One item of the place's type from the pools flies from the spawn point to the lowest free
  // slot; nothing when full.
  void TryAddConsumableToPickUpPoint();
  // count items put into the lowest free slots at once; asked for more than the free slots, it
  // fills them, logs an error naming the shortfall and stops.
  void ForceAddConsumablesToPickUpPoint(int count);
  // An item has landed in its slot (called by the item).
  void OnConsumableReachedPickUpPoint(IConsumable* consumable);

  // The top landed item (nullptr when none).
  [[nodiscard]] IConsumable* GetLastConsumable() const;
  // Removes the top landed item and frees its slot (nullptr when none).
  IConsumable* PopLastConsumable();


  static void Fields(engine::FieldVisitor& v, ProductionPlace& self);

 private:
  int capacity = 0;
  int slotsMade = 0;      // slots 0 .. slotsMade - 1 exist (free, reserved or held)
  std::vector<int> availablePositionIndexes;
  std::vector<engine::Ref<IConsumable>> consumables;
  engine::Ref<IndexablePosition> indexablePosition;
};

// A reward paid into a pile from `host`'s sequences, so it stops with the host: `count` items,
// the first at once and then one every `delay` seconds, each made only if the pile then has a free
// slot (TryAddConsumableToPickUpPoint). onFinish (may be empty) runs afterDelay + delay × count
// seconds from now. A count below 1 pays nothing and waits only afterDelay; a missing pile is paid
// nothing and still waits.
void PayRewardIntoPile(Corvo::Core::Base& host, ProductionPlace* pile, int count, float delay, float afterDelay,
                       std::function<void()> onFinish);

}  // namespace Brightfold
