#pragma once
// ProductionPlacePowerUpgrade: a shorter production delay and a new producer model per level.
// Applying a level sets the producer's produceDelay (the running wait keeps its length) and
// replaces every child of modelParent with the level's modelTemplate. Offered on every level of
// the game but level 1. A bought level plays a PowerUpgradeParticle one unit above the station and
// reports "production_upgrade" with "speed" and the level reached.
//
// Content rule: at least one entry (entry 0 is read at once). A level outside the table reads its
// nearest entry.
#include <vector>

#include "engine/content/field_visitor.h"
#include "engine/content/template.h"
#include "engine/object/object.h"
#include "game/economy/upgrades/iupgradable.h"

namespace engine {
class ContentCheck;
}

namespace Brightfold {

class DelayProductionPlace;

class ProductionPlacePowerUpgrade : public IUpgradable {
 public:
  struct PowerUpgradeSettings {
    int price = 0;                                 // coins for reaching this level
    float productionDelay = 1.f;                   // seconds between two items at this level
    engine::Ref<engine::Template> modelTemplate;  // the producer's model at this level (may be null)

    static void Fields(engine::FieldVisitor& v, PowerUpgradeSettings& self);
  };

  engine::Ref<engine::Transform> modelParent;
  std::vector<PowerUpgradeSettings> settings;

  void OnCreate() override;

  std::string GetUpgradeLevelInfo() override;
  int GetNextUpgradePrice() override;
  int GetUpgradesCount() override;
  void UpdateAccordingUpgradeIndex() override;
  bool IsNeedToShowUpgradePopUp() override;
  void OnUpgradeSucceed() override;

  [[nodiscard]] DelayProductionPlace* GetProducer() const { return delayConsumableProductionPlace.Get(); }

  static void Fields(engine::FieldVisitor& v, ProductionPlacePowerUpgrade& self);
  static void CheckContent(const ProductionPlacePowerUpgrade& self, engine::ContentCheck& check);

 private:
  engine::Ref<DelayProductionPlace> delayConsumableProductionPlace;
};

}  // namespace Brightfold
