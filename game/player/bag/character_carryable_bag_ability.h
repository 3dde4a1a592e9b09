#pragma once
// CharacterCarryableBagAbility: the stack of items the character carries on its back, beside
// Character and a CharacterBagIndexablePosition on the character's object.
//
// Every physics step, for every collider in trigger contact with the character: a ProductionPlace
// on the collider's object is picked from, else a SpendPlace on it is spent into.
//   Pick-up: the place's top landed item, when the pick-up cooldown of the place's type has ended
//   and, for an item that needs room (IsNeedToCheckBagFull), the stack is not full. The item
//   reserves the next slot and hops there (a coin is credited at once and gives its slot back);
//   the type's cooldown starts. Walking does not matter.
//   Hand-over: when the place is not full and available, the character stands (not IsRunning),
//   the spend cooldown of the place's type has ended and nothing is still flying into the stack:
//   the topmost item of the place's type leaves, every item above it drops one slot at once, the
//   place gets the item, onConsumableRemoved is raised and the spend cooldown starts.
//
// Counts with flights: consumablesCount (the next free slot) counts landed items and items in
// flight, and IsBagFull uses it (at least the capacity, so a capacity lowered below the items
// carried reads full); the landed items are listed, and raise onConsumableAdded, only when they
// land (OnConsumableReachedBag).
//
// Cooldowns run as sequences on this component ("tm.pk.2" is the battery pick-up cooldown) and
// survive a level reset; ResetBag (called by the character's reset state, after the pools took
// every item back) empties the stack without touching the items.
#include <memory>
#include <vector>

#include "core/base/base.h"
#include "core/events/callback_list.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "game/player/bag/consumable_timeouts.h"

namespace Brightfold {

class Character;
class IConsumable;
class IndexablePosition;
class ProductionPlace;
class SpendPlace;

class CharacterCarryableBagAbility : public Corvo::Core::Base {
 public:
  int startCapacity = -1;
  int bagCapacity = 0;

  std::unique_ptr<ConsumablePickUpTimeOutFactory> consumablePickUpTimeOut;
  std::unique_ptr<ConsumableSpendTimeOutFactory> consumableSpendTimeOut;
  engine::Ref<Character> character;
  engine::Ref<IndexablePosition> indexablePosition;

  Corvo::CallbackList<IConsumable*> onConsumableAdded;
  Corvo::CallbackList<IConsumable*> onConsumableRemoved;

  CharacterCarryableBagAbility();
  ~CharacterCarryableBagAbility() override;

  // Builds the cooldowns, fetches the character and the layout, applies startCapacity.
  void OnCreate() override;
  void OnTriggerStay(engine::Collider* other) override;

  [[nodiscard]] IndexablePosition* GetIndexablePosition() const { return indexablePosition.Get(); }
  void SetBagCapacity(int capacity) { bagCapacity = capacity; }
  [[nodiscard]] int GetBagCapacity() const { return bagCapacity; }
  [[nodiscard]] bool IsBagFull() const { return consumablesCount >= bagCapacity; }
  // Slots in use: landed items and items in flight.
  [[nodiscard]] int GetConsumablesCount() const { return consumablesCount; }
  // The landed items, bottom first.
  [[nodiscard]] const std::vector<engine::Ref<IConsumable>>& GetConsumables() const { return consumables; }
  [[nodiscard]] int GetLandedCount() const { return static_cast<int>(consumables.size()); }

  void OnConsumableReachedBag(IConsumable* consumable);
  void OnConsumableNotReachedBag(IConsumable* consumable);
  int PopBagPositionIndex() { return consumablesCount++; }
  void PushBagPositionIndex() { --consumablesCount; }
  void ResetBag();

  void TryPickUpConsumableFromProducePlace(ProductionPlace* place);
  void TrySpendConsumableInSpendPlace(SpendPlace* place);

  static void Fields(engine::FieldVisitor& v, CharacterCarryableBagAbility& self) {
    v("startCapacity", self.startCapacity);
  }

 private:
  // The index in `consumables` of the topmost item of that type, or -1.
  [[nodiscard]] int FindNeededTypeConsumableNode(ConsumableType type) const;
  void DecrementConsumablesPositionIndexAfterConsumable(int node);
  void SpendConsumableToPlace(SpendPlace* place, int node);

  int consumablesCount = 0;
  std::vector<engine::Ref<IConsumable>> consumables;
};

}  // namespace Brightfold
