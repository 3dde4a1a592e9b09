#pragma once
// PlayerConsumablesCounter: counts the items of each counted type that have landed in the
// carried stack (only batteries have a counter) and raises the count's event at every change;
// a level reset sets the counts to 0 silently (the display reads them again after the reset).
#include <memory>
#include <vector>

#include "core/base/base.h"
#include "engine/object/object.h"
#include "game/settings/consumable_type.h"

namespace Brightfold {

class CharacterCarryableBagAbility;
class IConsumable;

class PlayerConsumablesCounter : public Corvo::Core::Base {
 public:
  class IConsumableCounter {
   public:
    explicit IConsumableCounter(ConsumableType type) : consumableType(type) {}
    virtual ~IConsumableCounter() = default;
    void ResetCounter() { count = 0; }
    [[nodiscard]] ConsumableType GetConsumableType() const { return consumableType; }
    [[nodiscard]] int GetCount() const { return count; }
    bool TryAddConsumable(IConsumable* consumable);
    bool TryRemoveConsumable(IConsumable* consumable);
    virtual void RaiseCountChangedEvent() = 0;

   protected:
    int count = 0;
    ConsumableType consumableType;
  };

  class BatteryConsumableCounter : public IConsumableCounter {
   public:
    BatteryConsumableCounter() : IConsumableCounter(ConsumableType::battery) {}
    void RaiseCountChangedEvent() override;
  };

  void OnCreate() override;
  void OnDestroy() override;

  // The count of the first counter of that type; -1 when no counter tracks it.
  [[nodiscard]] int GetConsumablesCount(ConsumableType type) const;

  void OnConsumableAdded(IConsumable* consumable);
  void OnConsumableRemoved(IConsumable* consumable);
  void OnAfterGenerationPreReset();

 private:
  std::vector<std::unique_ptr<IConsumableCounter>> counters;
  engine::Ref<CharacterCarryableBagAbility> bag;
};

}  // namespace Brightfold
