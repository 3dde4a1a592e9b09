#include "game/economy/upgrades/upgrade_info.h"

#include "engine/tween/ease.h"
#include "game/economy/coins/coins_manager.h"
#include "game/economy/upgrades/iupgradable.h"

namespace Brightfold {

using Corvo::Handler;

void UpgradeInfo::Fields(engine::FieldVisitor& v, UpgradeInfo& self) {
  v("button", self.button);
  v("icon", self.icon);
  v("maxHolder", self.maxHolder);
  v("priceHolder", self.priceHolder);
  v("priceText", self.priceText);
  v("upgradeNameText", self.upgradeNameText);
  v("upgradeLevelText", self.upgradeLevelText);
  v("unaffordableButtonColor", self.unaffordableButtonColor);
  v("unaffordablePriceColor", self.unaffordablePriceColor);
}

engine::Text* UpgradeInfo::PriceAmount() const {
  Corvo::UI::TextWithImage* price = priceText.Get();
  Corvo::UI::BaseText* text = price ? price->GetText() : nullptr;
  return text ? text->TextComponent() : nullptr;
}

void UpgradeInfo::OnFrame() {
  if (upgradable.Get()) ApplyAffordability();
}

void UpgradeInfo::ApplyAffordability() {
  IUpgradable* station = upgradable.Get();
  const CoinsManager* coins = CoinsManager::GetInstance();
  const bool unaffordable = station && coins && station->HasUpgrade() && !coins->IsCoinsEnough(station->GetNextUpgradePrice());
  if (unaffordable == showsUnaffordable) return;
  showsUnaffordable = unaffordable;
  Corvo::UI::BaseButton* b = button.Get();
  if (!coloursTaken) {
    // The colours the content gives, taken before the first change (the price's text is found
    // only once its pair has made its references).
    coloursTaken = true;
    if (engine::Image* i = b ? b->image() : nullptr) buttonColor = i->color();
    if (engine::Text* t = PriceAmount()) priceColor = t->color();
  }
  // Only the colour changes: the alpha is the panel's fade.
  auto recolour = [](engine::Graphic* g, engine::Color c) {
    if (!g) return;
    c.a = g->color().a;
    g->SetColor(c);
  };
  recolour(b ? b->image() : nullptr, unaffordable ? unaffordableButtonColor : buttonColor);
  recolour(PriceAmount(), unaffordable ? unaffordablePriceColor : priceColor);
}

void UpgradeInfo::OnCreate() {
  if (Corvo::UI::BaseButton* b = button.Get()) b->onClick += Handler(this, &UpgradeInfo::OnUpgradeClicked);
}

void UpgradeInfo::OnDestroy() {
  if (Corvo::UI::BaseButton* b = button.Get()) b->onClick -= Handler(this, &UpgradeInfo::OnUpgradeClicked);
  RemoveUpgradable();
}

void UpgradeInfo::Show() {
  // Filled again now that the panel is active: a text set while it was hidden measured no width,
  // so the price and its coin were placed on top of each other.
  UpdateInfo();
  KillSequences();
  SetFadeAll(0.f);
  FadeAll(1.f, 0.25f, engine::Ease::InSine);
}

void UpgradeInfo::Hide(std::function<void()> onFinish) {
  KillSequences();
  FadeAll(0.f, 0.25f, engine::Ease::InSine);
  // The completion is handed on as it is: wrapped in a closure it would not fit the function's own
  // buffer and every hide would allocate.
  if (onFinish) Sequence({Delay(0.25f), OnFinish(std::move(onFinish))}).Id(HideSequenceId);
  else Sequence({Delay(0.25f)}).Id(HideSequenceId);
}

void UpgradeInfo::SetUpgradable(IUpgradable* station) {
  if (IUpgradable* old = upgradable.Get()) old->onUpgradeIndexChanged -= Handler(this, &UpgradeInfo::OnUpgradeIndexChanged);
  upgradable = station;
  if (!station) return;
  if (engine::Image* i = icon.Get()) i->SetSprite(station->GetUpgradeIconInfo());
  if (engine::Text* t = upgradeNameText.Get()) t->SetText(station->GetUpgradeNameInfo());
  UpdateInfo();
  station->onUpgradeIndexChanged += Handler(this, &UpgradeInfo::OnUpgradeIndexChanged);
}

void UpgradeInfo::RemoveUpgradable() {
  if (IUpgradable* old = upgradable.Get()) old->onUpgradeIndexChanged -= Handler(this, &UpgradeInfo::OnUpgradeIndexChanged);
  upgradable.Reset();
}

void UpgradeInfo::OnUpgradeIndexChanged() { UpdateInfo(); }

void UpgradeInfo::UpdateInfo() {
  IUpgradable* station = upgradable.Get();
  if (!station) return;
  if (engine::Text* t = upgradeLevelText.Get()) t->SetText(station->GetUpgradeLevelInfo());
  const bool more = station->HasUpgrade();
  if (engine::SceneObject* p = priceHolder.Get()) p->SetActive(more);
  if (engine::SceneObject* m = maxHolder.Get()) m->SetActive(!more);
  if (Corvo::UI::TextWithImage* price = priceText.Get()) price->SetText(station->GetUpgradePriceInfo());
  ApplyAffordability();
}

void UpgradeInfo::OnUpgradeClicked() {
  IUpgradable* station = upgradable.Get();
  if (!station) return;
  if (!station->TryUpgrade()) {
    if (Corvo::UI::BaseButton* b = button.Get()) b->Shake();
    return;
  }
  // Mended: a purchase during the hide no longer kills the hide, or the panel would stay on
  // screen after the character left; it becomes fully visible only while it is not hiding.
  if (IsHiding()) return;
  KillSequences();
  SetFadeAll(1.f);
}

}  // namespace Brightfold
