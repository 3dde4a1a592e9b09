#pragma once
// IUpgradable: an upgrade station, a track of numbered levels (0 = not upgraded, up to
// GetUpgradesCount() - 1) bought one by one with coins. A character entering the station's
// trigger asks for the upgrade pop-up (RequestUpgradeInfoShow) when upgrades are active and the
// station offers it now; leaving asks to hide it again if it was asked for.
//
// The top level is the last entry; an index at or past it (a table without entries, a level
// restored beyond the table) counts as the top, so nothing past the table is ever bought.
// TryUpgrade: false at the top level or when the balance is below the next price; otherwise takes
// the price (a notifying decrease), raises the level, applies it (UpdateAccordingUpgradeIndex),
// invokes onUpgradeIndexChanged, runs OnUpgradeSucceed and raises RequestSave.
// SetUpgradeIndex restores a level without a price (the saved records use it).
//
// upgradeActivated is process-wide: true when the process starts, switched by UpgradesManager.
#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/events/callback_list.h"
#include "core/extensions/extensions.h"
#include "engine/content/field_visitor.h"
#include "engine/object/object.h"

namespace engine {
class Sprite;
class Transform;
class Collider;
}

namespace Brightfold {

class IUpgradable : public Corvo::Core::Base {
 public:
  engine::Ref<engine::Transform> holder;  // the pop-up is shown above this point
  std::string upgradeName;
  engine::Ref<engine::Sprite> icon;

  Corvo::CallbackList<> onUpgradeIndexChanged;

  static void SetUpgradeActivated(bool isActivated);
  [[nodiscard]] static bool IsUpgradeActivated() { return upgradeActivated; }

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;

  [[nodiscard]] const std::string& GetUpgradeNameInfo() const { return upgradeName; }
  [[nodiscard]] engine::Sprite* GetUpgradeIconInfo() const { return icon.Get(); }
  // "-1" at the top level, otherwise the next price as decimal text.
  [[nodiscard]] std::string GetUpgradePriceInfo();
  [[nodiscard]] virtual std::string GetUpgradeLevelInfo() = 0;
  [[nodiscard]] int GetUpgradeIndex() const { return upgradeIndex; }
  void SetUpgradeIndex(int index);
  [[nodiscard]] bool HasUpgrade();
  bool TryUpgrade();
  [[nodiscard]] virtual int GetNextUpgradePrice() = 0;
  [[nodiscard]] virtual int GetUpgradesCount() = 0;
  virtual void UpdateAccordingUpgradeIndex() = 0;
  [[nodiscard]] virtual bool IsNeedToShowUpgradePopUp() = 0;
  virtual void OnUpgradeSucceed() {}

  [[nodiscard]] bool IsRequestedShow() const { return requestedShow; }

  static void Fields(engine::FieldVisitor& v, IUpgradable& self);

 protected:
  // The table entry of a level, the index clamped into the table; nullptr for an empty table.
  template <class T>
  [[nodiscard]] static const T* EntryAt(const std::vector<T>& table, int index) {
    return table.empty() ? nullptr : &Extensions::ClampIndex(table, index);
  }

  int upgradeIndex = 0;
  bool requestedShow = false;
  static bool upgradeActivated;
};

}  // namespace Brightfold
