/*
 * Connects places and their upgrades with the save manager: each class reads components on its own
 * object into a small JSON record and writes a loaded record back into them. OnCreate fetches the
 * components and, where needed, subscribes to their events, so both are ready before the
 * first-frame restore. Loaded levels and item counts are brought into the allowed range before
 * use, and corrections are reported. Bought places and emptied piles freeze their record with
 * AddToPermanentData.
 */
#include "game/save/records/place_saveables.h"

#include "game/settings/content_bounds.h"

#include <algorithm>
#include <vector>

#include "core/events/events.h"
#include "engine/content/content_registry.h"
#include "engine/json/json_record.h"
#include "engine/object/scene_object.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/economy/upgrades/iupgradable.h"
#include "game/production/instant_production_place.h"
#include "game/save/save_manager.h"
#include "game/production/production_place.h"
#include "game/production/production_place_capacity_upgrade.h"
#include "game/production/production_place_power_upgrade.h"
#include "game/spending/spend_place_capacity_upgrade.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;
namespace Json = engine::Json;

int ClampUpgradeIndex(const ISaveable& saveable, IUpgradable& upgrade, int index, const char* what) {
  // The max keeps the range valid for an empty table, since std::clamp needs a lower bound that is
  // not above the upper one. 0 entries give top 0; 3 entries give top 2, and a stored 5 becomes 2.
  const int top = std::max(0, upgrade.GetUpgradesCount() - 1);
  const int clamped = std::clamp(index, 0, top);
  if (clamped != index)
    saveable.ReportRestoreProblem(std::string(what) + " level " + std::to_string(index) + " is outside its table (0 to " +
                                  std::to_string(top) + "); level " + std::to_string(clamped) + " is used");
  return clamped;
}

// ---- PurchasablePlaceSaveable -------------------------------------------------------------------

void PurchasablePlaceSaveable::OnCreate() {
  place = Get<PurchasablePlace>();
  if (PurchasablePlace* p = place.Get()) {
    p->onPurchased += Handler(this, &PurchasablePlaceSaveable::OnPurchased);
    p->onPaidAmountChanged += Handler(this, &PurchasablePlaceSaveable::OnPaidAmountChanged);
  }
}

void PurchasablePlaceSaveable::WriteSaveData(std::string& out) {
  SaveDataWrapper record;
  if (const PurchasablePlace* p = place.Get()) {
    // Bought is worked out from the amounts, not kept as a flag: 60 paid of 100 gives false, 100
    // of 100 gives true.
    record.p = p->GetPaidAmount() >= p->GetPrice();
    record.a = p->GetPaidAmount();
  }
  Json::ToJson(record, out);
}

void PurchasablePlaceSaveable::OnApplyLoadedData(const std::string& data) {
  const auto record = Json::FromJson<SaveDataWrapper>(data);
  PurchasablePlace* p = place.Get();
  if (!p) return;
  int paid = record.a;
  if (paid < 0) {
    ReportRestoreProblem("a paid amount of " + std::to_string(paid) + " is below 0; 0 is used");
    paid = 0;
  }
  // The amount goes in first because IsPurchased is asked right after it. record.p counts by
  // itself as well: a place bought for 100 stays bought when its price is raised to 150.
  p->SetPaidAmount(paid);
  // A plot paid up to a price that content has lowered since is bought, not left unpayable.
  if (record.p || p->IsPurchased()) p->PurchaseAndDestroy();
}

void PurchasablePlaceSaveable::OnPaidAmountChanged() { Events::RequestSaveWithDelay.Call(); }

void PurchasablePlaceSaveable::OnPurchased(engine::SceneObject* created) {
  if (created) {
    std::vector<ISaveable*> inside;
    created->GetAllInChildren<ISaveable>(inside, true);
    const std::string hash = GetSaveHash();
    // Has to happen before the created saveables' first frame, when they look up their records by
    // full hash. They all get the same parent, so their own saveHash values must differ or two of
    // them would share one record.
    for (ISaveable* s : inside) s->SetParentHash(hash);
  }
  // Frozen first, so the manager already holds this record when the save is requested.
  AddToPermanentData();
  Events::RequestSave.Call();
  // The new place's own saveables answer saves only from their first frame on, after the save
  // above; one more save then writes their records too, so a restart soon after the purchase
  // finds them. It is not a delayed request: the paying code's own immediate save, made right
  // after this, would cancel that.
  if (SaveManager* manager = SaveManager::GetInstance()) manager->SaveAfterNextFrame();
}

// ---- SpendPlaceSaveable -------------------------------------------------------------------------

void SpendPlaceSaveable::OnCreate() { spendPlaceCapacityUpgrade = Get<SpendPlaceCapacityUpgrade>(); }

void SpendPlaceSaveable::WriteSaveData(std::string& out) {
  SaveDataWrapper record;
  if (auto* u = spendPlaceCapacityUpgrade.Get()) record.c = u->GetUpgradeIndex();
  Json::ToJson(record, out);
}

void SpendPlaceSaveable::OnApplyLoadedData(const std::string& data) {
  const auto record = Json::FromJson<SaveDataWrapper>(data);
  if (auto* u = spendPlaceCapacityUpgrade.Get()) u->SetUpgradeIndex(ClampUpgradeIndex(*this, *u, record.c, "the capacity"));
}

void SpendPlaceSaveable::OnNoLoadedDataFound() {
  // Also reached after a record that failed to restore, so the level is set outright, not assumed
  // to be 0.
  if (auto* u = spendPlaceCapacityUpgrade.Get()) u->SetUpgradeIndex(0);
}

// ---- DelayProductionPlaceSaveable ---------------------------------------------------------------

void DelayProductionPlaceSaveable::OnCreate() {
  capacityUpgrade = Get<ProductionPlaceCapacityUpgrade>();
  powerUpgrade = Get<ProductionPlacePowerUpgrade>();
}

void DelayProductionPlaceSaveable::WriteSaveData(std::string& out) {
  SaveDataWrapper record;
  if (auto* u = capacityUpgrade.Get()) record.c = u->GetUpgradeIndex();
  if (auto* u = powerUpgrade.Get()) record.p = u->GetUpgradeIndex();
  Json::ToJson(record, out);
}

void DelayProductionPlaceSaveable::OnApplyLoadedData(const std::string& data) {
  const auto record = Json::FromJson<SaveDataWrapper>(data);
  // Each level is held to its own table: with 3 capacity and 5 power entries, a stored 4 in both
  // gives 2 and 4.
  if (auto* u = capacityUpgrade.Get()) u->SetUpgradeIndex(ClampUpgradeIndex(*this, *u, record.c, "the capacity"));
  if (auto* u = powerUpgrade.Get()) u->SetUpgradeIndex(ClampUpgradeIndex(*this, *u, record.p, "the power"));
}

void DelayProductionPlaceSaveable::OnNoLoadedDataFound() {
  if (auto* u = capacityUpgrade.Get()) u->SetUpgradeIndex(0);
  if (auto* u = powerUpgrade.Get()) u->SetUpgradeIndex(0);
}

// ---- InstantProductionPlaceSaveable -------------------------------------------------------------

void InstantProductionPlaceSaveable::CheckContent(const InstantProductionPlaceSaveable& self,
                                                  engine::ContentCheck& check) {
  if (self.startAmount <= 0) check.Error("startAmount", "must be above 0: a pile starts with at least one item");
  else if (self.startAmount > kMaxPlaceItems)
    check.Error("startAmount", "is " + std::to_string(self.startAmount) + ": a pile starts with at most " +
                                   std::to_string(kMaxPlaceItems) + " items (each is an object made at load)");
}

void InstantProductionPlaceSaveable::OnCreate() {
  place = Get<ProductionPlace>();
  instantPlace = Get<InstantProductionPlace>();
  if (ProductionPlace* p = place.Get()) {
    p->onPreBecomeEmpty += Handler(this, &InstantProductionPlaceSaveable::OnPreBecomeEmpty);
    p->onConsumableCountChanged += Handler(this, &InstantProductionPlaceSaveable::OnConsumableCountChanged);
  }
}

void InstantProductionPlaceSaveable::WriteSaveData(std::string& out) {
  SaveDataWrapper record;
  if (const ProductionPlace* p = place.Get()) record.a = p->GetConsumablesCount();
  Json::ToJson(record, out);
}

void InstantProductionPlaceSaveable::OnApplyLoadedData(const std::string& data) {
  const auto record = Json::FromJson<SaveDataWrapper>(data);
  int amount = record.a;
  // max(startAmount, 0) keeps the bounds in order for std::clamp. With a start of 20, a stored 35
  // becomes 20; a stored -3 becomes 0 and then takes the path of an emptied pile below.
  if (amount < 0 || amount > std::max(startAmount, 0)) {
    const int held = std::clamp(amount, 0, std::max(startAmount, 0));
    ReportRestoreProblem("a pile of " + std::to_string(amount) + " items is outside 0 to its start of " +
                         std::to_string(startAmount) + "; " + std::to_string(held) + " is used");
    amount = held;
  }
  if (amount != 0) {
    if (InstantProductionPlace* ip = instantPlace.Get()) ip->SetAmount(amount);
    return;
  }
  // An emptied pile stays gone: its object is removed and its record is frozen. Without a record
  // the next load would reach OnNoLoadedDataFound, which fills the pile to startAmount again.
  AddToPermanentData();
  engine::Object::Destroy(sceneObject());
}

void InstantProductionPlaceSaveable::OnNoLoadedDataFound() {
  if (InstantProductionPlace* ip = instantPlace.Get()) ip->SetAmount(startAmount);
}

void InstantProductionPlaceSaveable::OnConsumableCountChanged() { Events::RequestSaveWithDelay.Call(); }

// Freezes the record before the onBecomeEmpty callbacks run. The amount is read from the place at
// this moment, so the picked-up item has to be off its list by then for 0 to be stored.
void InstantProductionPlaceSaveable::OnPreBecomeEmpty() { AddToPermanentData(); }

// ---- BusinessSoftProductionPlaceSaveable --------------------------------------------------------

void BusinessSoftProductionPlaceSaveable::OnCreate() {
  place = Get<ProductionPlace>();
  if (ProductionPlace* p = place.Get())
    p->onConsumableCountChanged += Handler(this, &BusinessSoftProductionPlaceSaveable::OnConsumableCountChanged);
}

void BusinessSoftProductionPlaceSaveable::WriteSaveData(std::string& out) {
  SaveDataWrapper record;
  // Only landed coins are counted; one in flight enters the record after it lands, when the count
  // change asks for another save.
  if (const ProductionPlace* p = place.Get()) record.s = p->GetConsumablesCount();
  Json::ToJson(record, out);
}

void BusinessSoftProductionPlaceSaveable::OnApplyLoadedData(const std::string& data) {
  const auto record = Json::FromJson<SaveDataWrapper>(data);
  ProductionPlace* p = place.Get();
  if (!p) return;
  // Slots reserved by items in flight are taken too: capacity 10 with 3 reserved leaves 7, so a
  // stored 9 places 7. A capacity below the reserved count gives no room instead of a negative
  // bound. The capacity has to be set before this restore, since at its initial 0 no coins would
  // be placed.
  const int room = std::max(0, p->GetCapacity() - p->GetReservedCount());
  int count = record.s;
  if (count < 0 || count > room) {
    const int held = std::clamp(count, 0, room);
    ReportRestoreProblem(std::to_string(count) + " waiting coins do not fit the " + std::to_string(room) +
                         " free slots of the pile; " + std::to_string(held) + " are placed");
    count = held;
  }
  p->ForceAddConsumablesToPickUpPoint(count);
}

void BusinessSoftProductionPlaceSaveable::OnConsumableCountChanged() { Events::RequestSaveWithDelay.Call(); }

}  // namespace Brightfold
