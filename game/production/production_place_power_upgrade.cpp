/*
 * Applies a level of the settings table to the DelayProductionPlace on the same object: its delay
 * between items and the model shown for it. OnCreate fetches the producer, and
 * UpdateAccordingUpgradeIndex then sets the delay and rebuilds the model from the entry at
 * upgradeIndex. OnUpgradeSucceed adds the particle and the analytics report to the shared step of
 * IUpgradable.
 */
#include "game/production/production_place_power_upgrade.h"

#include <string>

#include "analytics/events/analytics_manager_pelagon_games.h"
#include "core/extensions/extensions.h"
#include "core/pool/pooled_particles.h"
#include "core/pool/pools_manager.h"
#include "engine/content/content_registry.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"
#include "game/level/levels_manager.h"
#include "game/production/delay_production_place.h"

namespace Brightfold {

void ProductionPlacePowerUpgrade::OnCreate() { delayConsumableProductionPlace = Get<DelayProductionPlace>(); }

// Counts from 1 for display while upgradeIndex counts from 0: index 2 reads "LEVEL 3".
std::string ProductionPlacePowerUpgrade::GetUpgradeLevelInfo() { return "LEVEL " + std::to_string(upgradeIndex + 1); }

int ProductionPlacePowerUpgrade::GetNextUpgradePrice() {
  const PowerUpgradeSettings* entry = EntryAt(settings, upgradeIndex + 1);
  return entry ? entry->price : 0;
}

// Includes the starting level: 3 entries are levels 0 to 2, so two of them are left to buy.
int ProductionPlacePowerUpgrade::GetUpgradesCount() { return static_cast<int>(settings.size()); }

void ProductionPlacePowerUpgrade::UpdateAccordingUpgradeIndex() {
  const PowerUpgradeSettings* entry = EntryAt(settings, upgradeIndex);
  if (!entry) return;
  if (DelayProductionPlace* producer = delayConsumableProductionPlace.Get())
    producer->SetProduceDelay(entry->productionDelay);
  engine::Transform* parent = modelParent.Get();
  // The delay is already set at this point, so a producer without a modelParent still gets its new
  // speed.
  if (!parent) return;
  // Clearing comes before the template test, so a level with no modelTemplate leaves the parent
  // empty instead of keeping the previous model. Anything else placed under modelParent goes too.
  Extensions::DestroyChildren(parent->sceneObject());
  if (const engine::Template* model = entry->modelTemplate.Get()) model->Instantiate(parent);
}

bool ProductionPlacePowerUpgrade::IsNeedToShowUpgradePopUp() { return LevelsManager::GetLevel() != 1; }

void ProductionPlacePowerUpgrade::OnUpgradeSucceed() {
  IUpgradable::OnUpgradeSucceed();
  auto* particle = Corvo::Pool::PoolsManager::RetrieveElement<Corvo::Core::PowerUpgradeParticle>();
  particle->SetPosition(GetPosition() + engine::Vector3{0.f, 1.f, 0.f});
  particle->Play();
  if (auto* analytics = Corvo::Analytics::AnalyticsManagerPelagonGames::GetInstance())
    analytics->ReportProductionUpgrade("speed", upgradeIndex);
}

void ProductionPlacePowerUpgrade::PowerUpgradeSettings::Fields(engine::FieldVisitor& v, PowerUpgradeSettings& self) {
  v("price", self.price);
  v("productionDelay", self.productionDelay);
  v("modelTemplate", self.modelTemplate);
}

void ProductionPlacePowerUpgrade::Fields(engine::FieldVisitor& v, ProductionPlacePowerUpgrade& self) {
  v("modelParent", self.modelParent);
  v("settings", self.settings);
}

void ProductionPlacePowerUpgrade::CheckContent(const ProductionPlacePowerUpgrade& self, engine::ContentCheck& check) {
  if (self.settings.empty()) check.Error("settings", "needs at least one level (entry 0 is the starting level)");
  for (std::size_t i = 0; i < self.settings.size(); ++i)
    if (self.settings[i].price < 0)
      check.Error("settings/" + std::to_string(i) + "/price", "price must not be negative (buying it would pay coins)");
}

}  // namespace Brightfold
