#include "game/economy/upgrades/iupgradable.h"

#include <string>

#include "core/events/events.h"
#include "engine/log/log.h"
#include "engine/loop/engine.h"
#include "engine/prefs/prefs.h"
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

// The top level is reached when no entry follows the current one; an index restored past the end
// of the table and a table without entries read as the top too.
bool IUpgradable::HasUpgrade() { return upgradeIndex + 1 < GetUpgradesCount(); }

std::string IUpgradable::GetUpgradePriceInfo() { return HasUpgrade() ? std::to_string(GetNextUpgradePrice()) : "-1"; }

void IUpgradable::SetUpgradeIndex(int index) {
  upgradeIndex = index;
  UpdateAccordingUpgradeIndex();
  onUpgradeIndexChanged.Invoke();
}

bool IUpgradable::TryUpgrade() {
  if (!HasUpgrade()) return false;
  CoinsManager* coins = CoinsManager::GetInstance();
  const int price = GetNextUpgradePrice();
  // Paying a negative price would add coins: such an entry (refused by validate) buys nothing.
  if (price < 0) {
    engine::Log::Error("the next level of '" + upgradeName + "' has a negative price (" + std::to_string(price) +
                           "); it cannot be bought",
                       "upgrades");
    return false;
  }
  if (!coins || !coins->IsCoinsEnough(price)) return false;
  // The coins and the new level are stored in one transaction (the save below joins it).
  engine::Prefs::Batch purchase;
  if (!coins->DecreaseCoins(price)) return false;  // the balance could not be stored: nothing bought
  SetUpgradeIndex(upgradeIndex + 1);
  OnUpgradeSucceed();
  Corvo::Events::RequestSave.Call();
  purchase.Commit();
  return true;
}

void IUpgradable::Fields(engine::FieldVisitor& v, IUpgradable& self) {
  v("holder", self.holder);
  v("upgradeName", self.upgradeName);
  v("icon", self.icon);
}

}  // namespace Brightfold
