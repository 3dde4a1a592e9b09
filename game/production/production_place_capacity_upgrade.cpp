/*
 * Turns the inherited upgradeIndex into the slot count of the ProductionPlace on the same object.
 * Prices and slot counts are read from the settings table through EntryAt, and
 * UpdateAccordingUpgradeIndex is the step that hands a count to the place. It needs the reference
 * OnCreate fetched, so a level has to be applied after creation, as the saveables do on their
 * first frame.
 */
#include "game/production/production_place_capacity_upgrade.h"

#include "game/settings/content_bounds.h"
#include <string>

#include "analytics/events/analytics_manager_pelagon_games.h"
#include "core/pool/pooled_particles.h"
#include "core/pool/pools_manager.h"
#include "engine/content/content_registry.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "game/level/levels_manager.h"
#include "game/production/production_place.h"

namespace Brightfold {

void ProductionPlaceCapacityUpgrade::OnCreate() { place = Get<ProductionPlace>(); }

std::string ProductionPlaceCapacityUpgrade::GetUpgradeLevelInfo() {
  const CapacitySettings* entry = EntryAt(settings, upgradeIndex);
  return entry ? std::to_string(entry->capacity) : "";
}

// 0 is also a valid price, since CheckContent refuses only negative ones, so it does not tell a
// caller that the last level is reached; GetUpgradesCount does.
int ProductionPlaceCapacityUpgrade::GetNextUpgradePrice() {
  const CapacitySettings* entry = EntryAt(settings, upgradeIndex + 1);
  return entry ? entry->price : 0;
}

int ProductionPlaceCapacityUpgrade::GetUpgradesCount() { return static_cast<int>(settings.size()); }

void ProductionPlaceCapacityUpgrade::UpdateAccordingUpgradeIndex() {
  const CapacitySettings* entry = EntryAt(settings, upgradeIndex);
  ProductionPlace* p = place.Get();
  if (!entry || !p) return;
  p->SetCapacity(entry->capacity);
}

bool ProductionPlaceCapacityUpgrade::IsNeedToShowUpgradePopUp() { return LevelsManager::GetLevel() != 1; }

void ProductionPlaceCapacityUpgrade::OnUpgradeSucceed() {
  IUpgradable::OnUpgradeSucceed();
  auto* particle = Corvo::Pool::PoolsManager::RetrieveElement<Corvo::Core::CapacityUpgradeParticle>();
  particle->SetPosition(GetPosition());
  particle->Play();
  // The index counts from 0, so reaching settings[1] is reported as 1.
  if (auto* analytics = Corvo::Analytics::AnalyticsManagerPelagonGames::GetInstance())
    analytics->ReportProductionUpgrade("capacity", upgradeIndex);
}

void ProductionPlaceCapacityUpgrade::CapacitySettings::Fields(engine::FieldVisitor& v, CapacitySettings& self) {
  v("price", self.price);
  v("capacity", self.capacity);
}

void ProductionPlaceCapacityUpgrade::Fields(engine::FieldVisitor& v, ProductionPlaceCapacityUpgrade& self) {
  v("settings", self.settings);
}

void ProductionPlaceCapacityUpgrade::CheckContent(const ProductionPlaceCapacityUpgrade& self,
                                                  engine::ContentCheck& check) {
  if (self.settings.empty()) check.Error("settings", "needs at least one level (entry 0 is the starting level)");
  for (std::size_t i = 0; i < self.settings.size(); ++i) {
    const std::string at = "settings/" + std::to_string(i);
    // A capacity of 0 would make IsFull hold for an empty place (0 reserved >= 0), and it would
    // never take an item.
    if (self.settings[i].capacity < 1 || self.settings[i].capacity > kMaxPlaceItems)
      check.Error(at + "/capacity", "capacity is " + std::to_string(self.settings[i].capacity) + ": a place holds 1 to " +
                                        std::to_string(kMaxPlaceItems) + " items");
    if (self.settings[i].price < 0) check.Error(at + "/price", "price must not be negative (buying it would pay coins)");
  }
}

}  // namespace Brightfold
