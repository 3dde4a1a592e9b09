#pragma once
// PurchasablePlaceInfo: the price label of a plot, the coins still to pay beside a coin icon. It
// follows the plot's paid amount from creation on and is filled on its first frame; each change
// pops the label (scale 1.2 and back, 0.125 s each way) unless a pop is still running.
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "game/spending/iplace_info.h"
#include "ui/labels/text_with_image.h"

namespace Brightfold {

class PurchasablePlace;

class PurchasablePlaceInfo : public IPlaceInfo {
 public:
  engine::Ref<Corvo::UI::TextWithImage> infoText;

  void OnCreate() override;
  void OnFirstFrame() override;
  void UpdateInfo();
  void TryAnimatePop();

  [[nodiscard]] PurchasablePlace* GetPlace() const { return place.Get(); }

  static void Fields(engine::FieldVisitor& v, PurchasablePlaceInfo& self) { v("infoText", self.infoText); }

 private:
  engine::Ref<PurchasablePlace> place;
};

}  // namespace Brightfold
