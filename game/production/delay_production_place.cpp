/*
 * Produces items on a repeating wait that restarts itself while the place has room, and is woken
 * by the place's change callbacks once it has stopped.
 */
#include "game/production/delay_production_place.h"

#include "engine/object/scene_object.h"
#include "game/production/production_place.h"

namespace Brightfold {

void DelayProductionPlace::OnCreate() {
  producePlace = Get<ProductionPlace>();
  ProductionPlace* place = producePlace.Get();
  if (!place) return;
  // Set before the handlers are attached, so this change does not start production during
  // creation; the first frame does that.
  if (startCapacity != -1) place->SetCapacity(startCapacity);
  place->onConsumableCountChanged += Corvo::Handler(this, &DelayProductionPlace::TryProduceConsumable);
  place->onCapacityChanged += Corvo::Handler(this, &DelayProductionPlace::TryProduceConsumable);
}

void DelayProductionPlace::OnFirstFrame() { TryProduceConsumable(); }

void DelayProductionPlace::TryProduceConsumable() {
  ProductionPlace* place = producePlace.Get();
  if (!place || ContainsSequence(ProductionSequenceId) || place->IsFull()) return;
  ProduceConsumable();
}

void DelayProductionPlace::ProduceConsumable() {
  Sequence({Delay(produceDelay), OnFinish([this] { OnProduced(); })}).Id(ProductionSequenceId);
}

void DelayProductionPlace::OnProduced() {
  ProductionPlace* place = producePlace.Get();
  if (!place) return;
  place->TryAddConsumableToPickUpPoint();
  // Starts the next wait directly, without the ContainsSequence check, since this runs from the
  // finish step of the sequence with that same id.
  if (!place->IsFull()) ProduceConsumable();
}

void DelayProductionPlace::Fields(engine::FieldVisitor& v, DelayProductionPlace& self) {
  v("startCapacity", self.startCapacity);
  v("produceDelay", self.produceDelay);
}

}  // namespace Brightfold
