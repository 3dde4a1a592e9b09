#pragma once
// SpendPlaceCapacityUpgrade: the capacity track of a spend place. Entry i of `settings` is level i
// (entry 0 the start); applying a level gives the place that entry's capacity (raising its
// onCapacityChanged) and shows the entry's holder and conveyor meshes. The pop-up is never offered,
// so the level changes only when a saved level is restored (SetUpgradeIndex).
//
// A level outside the table (a stored index the table no longer has) is logged and changes
// nothing; the next price at the top level reads 0 (callers test the top level first).
#include <string>
#include <vector>

#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "game/economy/upgrades/iupgradable.h"

namespace engine {
class ContentCheck;
}  // namespace engine

namespace Brightfold {

class SpendPlace;

class SpendPlaceCapacityUpgrade : public IUpgradable {
 public:
  struct CapacitySettings {
    int price = 0;  // coins to reach this level from the one before (never read for entry 0)
    int capacity = 0;
    engine::Ref<engine::Mesh> meshHolder;
    engine::Ref<engine::Mesh> meshConveyor;

    static void Fields(engine::FieldVisitor& v, CapacitySettings& self) {
      v("price", self.price);
      v("capacity", self.capacity);
      v("meshHolder", self.meshHolder);
      v("meshConveyor", self.meshConveyor);
    }
  };

  engine::Ref<SpendPlace> place;
  engine::Ref<engine::MeshFilter> meshHolder;
  engine::Ref<engine::MeshFilter> meshConveyor;
  std::vector<CapacitySettings> settings;

  [[nodiscard]] std::string GetUpgradeLevelInfo() override;
  [[nodiscard]] int GetNextUpgradePrice() override;
  [[nodiscard]] int GetUpgradesCount() override { return static_cast<int>(settings.size()); }
  void UpdateAccordingUpgradeIndex() override;
  [[nodiscard]] bool IsNeedToShowUpgradePopUp() override { return false; }

  static void Fields(engine::FieldVisitor& v, SpendPlaceCapacityUpgrade& self);
  static void CheckContent(const SpendPlaceCapacityUpgrade& self, engine::ContentCheck& check);

 private:
  [[nodiscard]] const CapacitySettings* Entry(int index) const;
};

}  // namespace Brightfold
