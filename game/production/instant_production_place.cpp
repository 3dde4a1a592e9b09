/*
 * Fills a production place in one go and removes the whole object once its last item has been
 * popped.
 */
#include "game/production/instant_production_place.h"

#include "engine/log/log.h"
#include "game/settings/content_bounds.h"
#include "engine/object/scene_object.h"
#include "game/production/production_place.h"

namespace Brightfold {

void InstantProductionPlace::OnCreate() {
  productionPlace = Get<ProductionPlace>();
  if (ProductionPlace* place = productionPlace.Get())
    place->onBecomeEmpty += Corvo::Handler(this, &InstantProductionPlace::OnBecomeEmpty);
}

void InstantProductionPlace::OnFirstFrame() {
  // An amount of 0 gives an empty pile that stays, because onBecomeEmpty is raised by popping the
  // last item, not by starting empty.
  if (amount != -1) SetAmount(amount);
}

void InstantProductionPlace::SetAmount(int n) {
  ProductionPlace* place = productionPlace.Get();
  if (!place) return;
  // Each item is an object made now: an amount past the bound (refused by validate) would stall the load.
  if (n > kMaxPlaceItems) {
    engine::Log::Error("a pile of " + std::to_string(n) + " items is more than " + std::to_string(kMaxPlaceItems) +
                           "; it starts with " + std::to_string(kMaxPlaceItems),
                       name());
    n = kMaxPlaceItems;
  }
  // The capacity comes first because it creates the free slots that the fill takes; in the other
  // order a new place would have none.
  place->SetCapacity(n);
  place->ForceAddConsumablesToPickUpPoint(n);
}

void InstantProductionPlace::OnBecomeEmpty() { engine::Object::Destroy(sceneObject()); }

}  // namespace Brightfold
