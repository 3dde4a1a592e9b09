/*
 * Makes the plot, its label and the pop-in known to the content registry by name, each with the
 * name of its base.
 */
#include "game/economy/purchase/purchase_content.h"

#include "engine/content/content_registry.h"
#include "game/economy/purchase/place_show_animation.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/economy/purchase/purchasable_place_info.h"

namespace Brightfold {

void RegisterPurchaseContent() {
  using engine::ContentRegistry;
  ContentRegistry::RegisterComponent<PurchasablePlace>("PurchasablePlace", "Base");
  // The base name matches the C++ class, which derives from IPlaceInfo; the other two derive from
  // Base.
  ContentRegistry::RegisterComponent<PurchasablePlaceInfo>("PurchasablePlaceInfo", "IPlaceInfo");
  ContentRegistry::RegisterComponent<PlaceShowAnimation>("PlaceShowAnimation", "Base");
}

}  // namespace Brightfold
