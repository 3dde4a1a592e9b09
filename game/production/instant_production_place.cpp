/*
 * Fills the ProductionPlace on the same object in one step and uses that place's onBecomeEmpty
 * event as the signal to remove the object.
 */
#include "game/production/instant_production_place.h"

#include "engine/object/scene_object.h"
#include "game/production/production_place.h"

namespace Brightfold {

void InstantProductionPlace::OnCreate() {
  productionPlace = Get<ProductionPlace>();
  if (ProductionPlace* place = productionPlace.Get())
    place->onBecomeEmpty += Corvo::Handler(this, &InstantProductionPlace::OnBecomeEmpty);
}

void InstantProductionPlace::OnFirstFrame() {
  if (amount != -1) SetAmount(amount);
}

void InstantProductionPlace::SetAmount(int n) {
  ProductionPlace* place = productionPlace.Get();
  if (!place) return;
  // Capacity comes first because it makes the slots that the fill takes; a new place has none.
  place->SetCapacity(n);
  place->ForceAddConsumablesToPickUpPoint(n);
}

// Runs from inside PopLastConsumable, before that call has returned the last item to its caller.
void InstantProductionPlace::OnBecomeEmpty() { engine::Object::Destroy(sceneObject()); }

}  // namespace Brightfold
