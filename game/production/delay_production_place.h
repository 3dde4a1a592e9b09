#pragma once
// DelayProductionPlace: the timed battery producer. While its place has a free slot it runs one
// "prd" sequence at a time, a produceDelay wait and then one item into the place; it stops when
// every slot is reserved and starts a full wait again when the place's count or capacity changes.
// A new produceDelay applies from the next wait; the running one keeps its length. Disabling the
// object kills the wait, and production resumes at the next count or capacity change.
#include "core/base/base.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace Brightfold {

class ProductionPlace;

class DelayProductionPlace : public Corvo::Core::Base {
 public:
  static constexpr const char* ProductionSequenceId = "prd";

  int startCapacity = -1;    // -1 leaves the place's capacity alone
  float produceDelay = 1.f;  // seconds between two items (the power upgrade replaces it)

  void OnCreate() override;
  void OnFirstFrame() override;

  void SetProduceDelay(float delay) { produceDelay = delay; }
  [[nodiscard]] float GetProduceDelay() const { return produceDelay; }
  [[nodiscard]] ProductionPlace* GetProducePlace() const { return producePlace.Get(); }

  void TryProduceConsumable();
  void ProduceConsumable();

  static void Fields(engine::FieldVisitor& v, DelayProductionPlace& self);

 private:
  void OnProduced();

  engine::Ref<ProductionPlace> producePlace;
};

}  // namespace Brightfold
