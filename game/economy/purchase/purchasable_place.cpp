/*
 * Takes a plot from its payments to the finished place. Purchase and PurchaseAndDestroy share
 * PurchasePlaceUtil for creating the place, and each destroys the plot afterwards. The bought flag
 * joins the two paths, so whichever comes first rules out the other.
 */
#include "game/economy/purchase/purchasable_place.h"

#include <algorithm>

#include "core/events/events.h"
#include "engine/content/content_registry.h"
#include "engine/content/template.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"

namespace Brightfold {

void PurchasablePlace::Fields(engine::FieldVisitor& v, PurchasablePlace& self) {
  v("price", self.price);
  v("payBatchAmount", self.payBatchAmount);
  v("onPurchasedTemplate", self.onPurchasedTemplate);
}

void PurchasablePlace::CheckContent(const PurchasablePlace& self, engine::ContentCheck& check) {
  if (self.price <= 0) check.Error("price", "must be above 0: a plot costs something");
  if (self.payBatchAmount <= 0) check.Error("payBatchAmount", "must be above 0: each payment takes at least one coin");
}

void PurchasablePlace::SetPaidAmount(int value) {
  paidAmount = value;
  onPaidAmountChanged.Invoke();
}

int PurchasablePlace::GetNextPurchaseAmount() const {
  // With price 100, batch 30 and 90 paid this gives 10. At 120 paid, -20 is left and the outer max
  // makes it 0, so an overpaid plot never asks for a negative payment.
  return std::max(0, std::min(payBatchAmount, GetLeftPriceAmount()));
}

void PurchasablePlace::Purchase(int amount) {
  paidAmount += amount;
  onPaidAmountChanged.Invoke();
  if (!IsPurchased() || bought) return;
  engine::SceneObject* created = PurchasePlaceUtil();
  Corvo::Events::PlaceOncePurchased.Call(created);
  engine::Object::Destroy(sceneObject());
}

void PurchasablePlace::PurchaseAndDestroy() {
  if (bought) return;
  PurchasePlaceUtil();
  engine::Object::Destroy(sceneObject());
}

engine::SceneObject* PurchasablePlace::PurchasePlaceUtil() {
  // Set before the callbacks below, so a handler that pays into this plot again cannot create a
  // second place.
  bought = true;
  const engine::Template* made = onPurchasedTemplate.Get();
  if (!made) {
    engine::Log::Error("A bought plot has nothing to turn into (PurchasablePlace without onPurchasedTemplate)",
                       sceneObject()->name());
    // Neither onPurchased nor PlacePurchased is raised here, and bought stays true, so the
    // creation is not tried again.
    return nullptr;
  }
  engine::Transform* t = transform();
  engine::SceneObject* created = made->Instantiate(t->position(), t->rotation(), t->parent());
  onPurchased.Invoke(created);
  Corvo::Events::PlacePurchased.Call(created);
  return created;
}

}  // namespace Brightfold
