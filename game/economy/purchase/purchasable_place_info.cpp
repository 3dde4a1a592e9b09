/*
 * Shows the unpaid rest of the plot found among the parents, refreshed through
 * onPaidAmountChanged. An amount set earlier without notification still appears, because the first
 * frame refreshes the label too.
 */
#include "game/economy/purchase/purchasable_place_info.h"

#include <string>

#include "engine/object/scene_object.h"
#include "engine/tween/ease.h"
#include "game/economy/purchase/purchasable_place.h"

namespace Brightfold {

void PurchasablePlaceInfo::OnCreate() {
  place = GetInParents<PurchasablePlace>(true);
  if (PurchasablePlace* p = place.Get()) p->onPaidAmountChanged += Corvo::Handler(this, &PurchasablePlaceInfo::UpdateInfo);
}

void PurchasablePlaceInfo::OnFirstFrame() { UpdateInfo(); }

void PurchasablePlaceInfo::UpdateInfo() {
  PurchasablePlace* p = place.Get();
  Corvo::UI::TextWithImage* label = infoText.Get();
  if (!p || !label) return;
  label->SetText(std::to_string(p->GetLeftPriceAmount()));
  TryAnimatePop();
}

void PurchasablePlaceInfo::TryAnimatePop() {
  Corvo::UI::TextWithImage* label = infoText.Get();
  // Only the pop is skipped: UpdateInfo has already set the text, so quick payments show the right
  // number.
  if (!label || label->IsAnySequenceRunning()) return;
  label->Sequence({label->Scale(1.2f, 0.125f).Ease(engine::Ease::InSine),
                   label->Scale(1.f, 0.125f).Ease(engine::Ease::OutSine)});
}

}  // namespace Brightfold
