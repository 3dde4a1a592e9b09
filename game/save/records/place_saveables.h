#pragma once
// The saved records of the places of a level, each an ISaveable beside its owner on the same
// object, each record a small JSON object (SaveDataWrapper) written in field order.
//
//   PurchasablePlaceSaveable          {"p":bought,"a":paid}       a plot
//   SpendPlaceSaveable                {"c":capacity level}        a spend place's capacity upgrade
//   DelayProductionPlaceSaveable      {"c":capacity,"p":power}    a timed producer's two upgrades
//   InstantProductionPlaceSaveable    {"a":items left}            a pre-filled pile
//   BusinessSoftProductionPlaceSaveable {"s":coins waiting}       a coin pile
//
// Restoring corrects what the place cannot take (an upgrade level past its table, a pile count
// above what the pile holds) and reports it once with the full hash; a record that does not parse
// counts as no record (ISaveable).
#include <string>

#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "game/save/isaveable.h"

namespace engine {
class SceneObject;
class ContentCheck;
}  // namespace engine

namespace Brightfold {

class PurchasablePlace;
class SpendPlaceCapacityUpgrade;
class ProductionPlaceCapacityUpgrade;
class ProductionPlacePowerUpgrade;
class ProductionPlace;
class InstantProductionPlace;
class IUpgradable;

// Bought: the place's object is recreated at load without payment. A bought plot's record is a
// permanent snapshot, and every saveable of the created object, inactive ones included, takes this
// record's full hash as its parent hash. A paid amount at or past the price (a price lowered in
// content) restores as bought.
class PurchasablePlaceSaveable : public ISaveable {
 public:
  struct SaveDataWrapper {
    bool p = false;
    int a = 0;
    template <class V>
    void Visit(V& v) {
      v("p", p);
      v("a", a);
    }
  };

  void OnCreate() override;
  void OnApplyLoadedData(const std::string& data) override;
  void OnNoLoadedDataFound() override {}
  [[nodiscard]] std::string GetSaveData() override { return RecordText(*this); }
  void WriteSaveData(std::string& out) override;

  void OnPurchased(engine::SceneObject* created);
  void OnPaidAmountChanged();


 private:
  engine::Ref<PurchasablePlace> place;
};

class SpendPlaceSaveable : public ISaveable {
 public:
  struct SaveDataWrapper {
    int c = 0;
    template <class V>
    void Visit(V& v) { v("c", c); }
  };

  void OnCreate() override;
  void OnApplyLoadedData(const std::string& data) override;
  void OnNoLoadedDataFound() override;
  [[nodiscard]] std::string GetSaveData() override { return RecordText(*this); }
  void WriteSaveData(std::string& out) override;


 private:
  engine::Ref<SpendPlaceCapacityUpgrade> spendPlaceCapacityUpgrade;
};

class DelayProductionPlaceSaveable : public ISaveable {
 public:
  struct SaveDataWrapper {
    int c = 0;
    int p = 0;
    template <class V>
    void Visit(V& v) {
      v("c", c);
      v("p", p);
    }
  };

  void OnCreate() override;
  void OnApplyLoadedData(const std::string& data) override;
  void OnNoLoadedDataFound() override;
  [[nodiscard]] std::string GetSaveData() override { return RecordText(*this); }
  void WriteSaveData(std::string& out) override;


 private:
  engine::Ref<ProductionPlaceCapacityUpgrade> capacityUpgrade;
  engine::Ref<ProductionPlacePowerUpgrade> powerUpgrade;
};

// A pile placed once and emptied by the player, never refilled: an emptied pile's record (0) is a
// permanent snapshot and its object is destroyed at every later load of the level.
class InstantProductionPlaceSaveable : public ISaveable {
 public:
  struct SaveDataWrapper {
    int a = 0;
    template <class V>
    void Visit(V& v) { v("a", a); }
  };

  int startAmount = 0;  // items at the pile's first appearance

  void OnCreate() override;
  void OnApplyLoadedData(const std::string& data) override;
  void OnNoLoadedDataFound() override;
  [[nodiscard]] std::string GetSaveData() override { return RecordText(*this); }
  void WriteSaveData(std::string& out) override;

  void OnPreBecomeEmpty();
  void OnConsumableCountChanged();

  static void Fields(engine::FieldVisitor& v, InstantProductionPlaceSaveable& self) {
    v("startAmount", self.startAmount);
  }
  static void CheckContent(const InstantProductionPlaceSaveable& self, engine::ContentCheck& check);

 private:
  engine::Ref<ProductionPlace> place;
  engine::Ref<InstantProductionPlace> instantPlace;
};

class BusinessSoftProductionPlaceSaveable : public ISaveable {
 public:
  struct SaveDataWrapper {
    int s = 0;
    template <class V>
    void Visit(V& v) { v("s", s); }
  };

  void OnCreate() override;
  void OnApplyLoadedData(const std::string& data) override;
  void OnNoLoadedDataFound() override {}
  [[nodiscard]] std::string GetSaveData() override { return RecordText(*this); }
  void WriteSaveData(std::string& out) override;

  void OnConsumableCountChanged();


 private:
  engine::Ref<ProductionPlace> place;
};

// `index` held within 0 .. the upgrade's last level; a level outside is reported through `saveable`.
[[nodiscard]] int ClampUpgradeIndex(const ISaveable& saveable, IUpgradable& upgrade, int index, const char* what);

}  // namespace Brightfold
