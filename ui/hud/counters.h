#pragma once
// The carried-items counters and their container.
//
//   ConsumablesInfo         the container; shows on AfterGenerationReset.
//   IConsumableCounterInfo  at creation shows the icon of its type (from the consumables settings),
//                           listens to AfterGenerationReset (then shows what the character carries
//                           of its type) and to its own count event; a count is written as plain
//                           decimal text.
//   BatteryCounterInfo      the battery counter, on PlayerBatteryConsumablesCountChanged.
#include "game/settings/consumable_type.h"
#include "ui/canvas/canvas_element.h"

namespace engine {
class FieldVisitor;
class Image;
}  // namespace engine

namespace Corvo::UI {
class ResizableTextHolder;
}

namespace Brightfold::UI {

class ConsumablesInfo : public Corvo::UI::CanvasElement {
 public:
  void Subscribe() override;
};

class IConsumableCounterInfo : public Corvo::Core::Base {
 public:
  engine::Ref<engine::Image> consumableIcon;
  engine::Ref<Corvo::UI::ResizableTextHolder> infoText;

  void OnCreate() override;
  void OnDestroy() override;
  virtual void OnAfterGenerationReset();
  virtual void SetConsumablesCount(int count);
  virtual void SubscribeOnConsumablesCountChangedEvent() = 0;
  virtual void UnsubscribeOnConsumablesCountChangedEvent() = 0;
  [[nodiscard]] virtual ConsumableType GetConsumableType() = 0;

  static void Fields(engine::FieldVisitor& v, IConsumableCounterInfo& self);

 protected:
  IConsumableCounterInfo() = default;
};

class BatteryCounterInfo : public IConsumableCounterInfo {
 public:
  void SubscribeOnConsumablesCountChangedEvent() override;
  void UnsubscribeOnConsumablesCountChangedEvent() override;
  [[nodiscard]] ConsumableType GetConsumableType() override { return ConsumableType::battery; }
};

}  // namespace Brightfold::UI
