#pragma once
// SpendPlace: a drop-off zone that takes carried items of one type. Each handed-over item flies to
// the next numbered slot of the place's layout and waits there; a consumer (the conveyor helper)
// takes the waiting items one at a time, oldest first.
//
// Counts with flights: AddConsumable reserves a slot at once (consumablesCount, also the next free
// slot), the item is listed only when it lands (OnConsumableReachedSpendPoint). IsFull uses the
// reserved count and holds when it is at least the capacity, so a capacity lowered below the items
// held reads full; GetConsumablesCount, which the label shows, is the landed count.
//
// For availableDelay seconds after creation (sequence "a.d") the place accepts nothing. The place
// never refuses an AddConsumable itself: callers test IsFull and IsAvailable first; the consumer
// calls ConsumeFirstConsumable only while HasConsumables holds (an empty place logs and does nothing).
//
// Callbacks (oldest subscriber first): onCapacityChanged (SetCapacity), onConsumableCountChanged
// (a landing or a consumption), onFilled (a landing that makes the landed count equal the capacity,
// after onConsumableCountChanged).
#include <vector>

#include "core/base/base.h"
#include "core/events/callback_list.h"
#include "engine/content/content_registry.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "game/settings/consumable_type.h"

namespace Brightfold {

class IConsumable;
class IndexablePosition;

class SpendPlace : public Corvo::Core::Base {
 public:
  static constexpr const char* AvailableDelaySequenceId = "a.d";

  ConsumableType consumableType = ConsumableType::battery;
  float availableDelay = 0.f;
  int capacity = 0;

  Corvo::CallbackList<> onCapacityChanged;
  Corvo::CallbackList<> onConsumableCountChanged;
  Corvo::CallbackList<> onFilled;

  // Takes the layout on the same object and starts the availability delay.
  void OnCreate() override;

  [[nodiscard]] IndexablePosition* GetIndexablePosition() const { return indexablePosition.Get(); }
  [[nodiscard]] ConsumableType GetConsumableType() const { return consumableType; }
  [[nodiscard]] bool IsAvailable();
  void SetCapacity(int value);
  [[nodiscard]] int GetCapacity() const { return capacity; }
  // Landed items.
  [[nodiscard]] int GetConsumablesCount() const { return static_cast<int>(consumables.size()); }
  // Reserved slots: landed items and items in flight, minus items consumed.
  [[nodiscard]] int GetReservedCount() const { return consumablesCount; }
  [[nodiscard]] bool HasConsumables() const { return !consumables.empty(); }
  [[nodiscard]] bool IsFull() const { return consumablesCount >= capacity; }

  // Reserves the next slot and sends the item there.
  void AddConsumable(IConsumable* consumable);
  // Called by an item when it lands.
  void OnConsumableReachedSpendPoint(IConsumable* consumable);
  // The oldest / newest landed item leaves the place and goes back to its pool.
  void ConsumeFirstConsumable();
  void ConsumeLastConsumable();
  // A removed item consumed: its slot given back, the item to its pool, onConsumableCountChanged.
  void ConsumeConsumableUtil(IConsumable* consumable);
  // Reserves a slot without an item / gives one back.
  int PopAvailablePositionIndex() { return consumablesCount++; }
  void PushAvailablePositionIndex() { --consumablesCount; }

  // The landed items, oldest first.
  [[nodiscard]] const std::vector<engine::Ref<IConsumable>>& GetConsumables() const { return consumables; }

  static void Fields(engine::FieldVisitor& v, SpendPlace& self);
  static void CheckContent(const SpendPlace& self, engine::ContentCheck& check);

 private:
  int consumablesCount = 0;
  std::vector<engine::Ref<IConsumable>> consumables;
  engine::Ref<IndexablePosition> indexablePosition;
};

}  // namespace Brightfold
