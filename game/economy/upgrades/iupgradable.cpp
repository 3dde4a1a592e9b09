#include "game/economy/upgrades/iupgradable.h"

#include <string>

#include "core/events/events.h"
#include "engine/loop/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "game/economy/coins/coins_manager.h"
#include "game/player/character.h"

namespace Brightfold {

bool IUpgradable::upgradeActivated = true;

namespace {
// A fresh engine is a fresh process for the game: upgrades start active.
void ResetUpgradeActivated() { IUpgradable::SetUpgradeActivated(true); }
}  // namespace

void IUpgradable::SetUpgradeActivated(bool isActivated) {
  engine::Engine::AddResetHook(&ResetUpgradeActivated);
  upgradeActivated = isActivated;
}

void IUpgradable::OnTriggerEnter(engine::Collider* other) {
  if (!upgradeActivated || !IsNeedToShowUpgradePopUp()) return;
  if (!other || !other->GetInParents<Character>()) return;
  requestedShow = true;
  Corvo::Events::RequestUpgradeInfoShow.Call(this);
}

void IUpgradable::OnTriggerExit(engine::Collider* other) {
  if (!other || !other->GetInParents<Character>() || !requestedShow) return;
  requestedShow = false;
  Corvo::Events::RequestUpgradeInfoHide.Call(this);
}

// The top level is reached when no entry follows the current one; "at least" also covers an index
// restored past the end of the table and a table without entries.
std::string IUpgradable::GetUpgradePriceInfo() {
  if (upgradeIndex + 1 >= GetUpgradesCount()) return "-1";
  return std::to_string(GetNextUpgradePrice());
}

void IUpgradable::SetUpgradeIndex(int index) {
  upgradeIndex = index;
  UpdateAccordingUpgradeIndex();
  onUpgradeIndexChanged.Invoke();
}

bool IUpgradable::HasUpgrade() { return upgradeIndex + 1 < GetUpgradesCount(); }

bool IUpgradable::TryUpgrade() {
  if (upgradeIndex + 1 >= GetUpgradesCount()) return false;
  CoinsManager* coins = CoinsManager::GetInstance();
  const int price = GetNextUpgradePrice();
  if (!coins || !coins->IsCoinsEnough(price)) return false;
  coins->DecreaseCoins(price);
  ++upgradeIndex;
  UpdateAccordingUpgradeIndex();
  onUpgradeIndexChanged.Invoke();
  OnUpgradeSucceed();
  Corvo::Events::RequestSave.Call();
  return true;
}

void IUpgradable::Fields(engine::FieldVisitor& v, IUpgradable& self) {
  v("holder", self.holder);
  v("upgradeName", self.upgradeName);
  v("icon", self.icon);
}

}  // namespace Brightfold
