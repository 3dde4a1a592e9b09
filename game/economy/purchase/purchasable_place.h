#pragma once
// PurchasablePlace: a paid plot. The character pays coins into it in portions while standing on
// it (CharacterPurchaseAbility); when the paid amount reaches the price the plot turns into its
// place: onPurchasedTemplate is instantiated at the plot's position under the plot's parent and
// the plot's own object is destroyed.
//
// Purchase(amount): paidAmount += amount; onPaidAmountChanged; at or past the price,
// PurchasePlaceUtil, then PlaceOncePurchased with the new object, then the plot is destroyed.
// PurchasePlaceUtil: the new object, onPurchased with it (the saved record links the new
// object's saveables to itself here, before any of them restores), then PlacePurchased.
// So a live purchase raises PlacePurchased then PlaceOncePurchased; a plot restored as bought
// (PurchaseAndDestroy) only PlacePurchased.
#include <functional>

#include "core/base/base.h"
#include "core/events/callback_list.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace engine {
class SceneObject;
class Template;
class ContentCheck;
}  // namespace engine

namespace Brightfold {

class PurchasablePlace : public Corvo::Core::Base {
 public:
  int price = 0;
  int payBatchAmount = 0;
  engine::Ref<engine::Template> onPurchasedTemplate;

  Corvo::CallbackList<engine::SceneObject*> onPurchased;
  Corvo::CallbackList<> onPaidAmountChanged;

  [[nodiscard]] int GetPrice() const { return price; }
  [[nodiscard]] int GetPaidAmount() const { return paidAmount; }
  // Sets the amount without paying (restores use it), then onPaidAmountChanged.
  void SetPaidAmount(int value);
  // The field alone, no callbacks.
  void SetPaidAmountWithoutNotify(int value) { paidAmount = value; }
  [[nodiscard]] int GetLeftPriceAmount() const { return price - paidAmount; }
  [[nodiscard]] bool IsPurchased() const { return paidAmount >= price; }
  // The smaller of the batch and what is still owed.
  [[nodiscard]] int GetNextPurchaseAmount() const;
  void Purchase(int amount);
  // The bought place, then the plot destroyed; no PlaceOncePurchased (a restore).
  void PurchaseAndDestroy();
  engine::SceneObject* PurchasePlaceUtil();

  static void Fields(engine::FieldVisitor& v, PurchasablePlace& self);
  static void CheckContent(const PurchasablePlace& self, engine::ContentCheck& check);

 private:
  int paidAmount = 0;
  bool bought = false;  // PurchasePlaceUtil ran: a plot turns into its place once
};

}  // namespace Brightfold
