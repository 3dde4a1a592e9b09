#pragma once
// ProductionPlaceCapacityUpgrade: more slots for a producer's place, one `settings` entry per
// level (entry 0 is the level the place starts with; entry i + 1's price buys level i + 1).
// Offered on every level of the game but level 1. A bought level plays a CapacityUpgradeParticle
// at the station and reports "production_upgrade" with "capacity" and the level reached.
//
// Content rule: at least one entry (entry 0 is read at once). A level outside the table reads its
// nearest entry.
#include <vector>

#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "game/economy/upgrades/iupgradable.h"

namespace engine {
class ContentCheck;
}

namespace Brightfold {

class ProductionPlace;

class ProductionPlaceCapacityUpgrade : public IUpgradable {
 public:
  struct CapacitySettings {
    int price = 0;     // coins for reaching this level
    int capacity = 0;  // slots at this level

    static void Fields(engine::FieldVisitor& v, CapacitySettings& self);
  };

  std::vector<CapacitySettings> settings;

  void OnCreate() override;

  std::string GetUpgradeLevelInfo() override;
  int GetNextUpgradePrice() override;
  int GetUpgradesCount() override;
  void UpdateAccordingUpgradeIndex() override;
  bool IsNeedToShowUpgradePopUp() override;
  void OnUpgradeSucceed() override;

  [[nodiscard]] ProductionPlace* GetPlace() const { return place.Get(); }

  static void Fields(engine::FieldVisitor& v, ProductionPlaceCapacityUpgrade& self);
  static void CheckContent(const ProductionPlaceCapacityUpgrade& self, engine::ContentCheck& check);

 private:
  engine::Ref<ProductionPlace> place;
};

}  // namespace Brightfold
