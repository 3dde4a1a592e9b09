#pragma once
// Upgrade: the screen that owns the upgrade pop-up panels (UpgradeInfo) and keeps each over its
// station's holder on screen, moved just enough to keep `margin` canvas units inside the screen's
// sides and bottom and `topMargin` below its top (where the coin and battery counters are).
//
//   RequestUpgradeInfoShow(station): the first panel with no station, or one that is hiding (its
//     hide is cancelled), takes the station, is activated and fades in. With every panel taken the
//     request fails: "Something wrong with upgrade info." is logged as an error, no panel
//     changes, and the raise's other handlers and the frame go on.
//   RequestUpgradeInfoHide(station): the panel showing it fades out, then lets it go and is
//     deactivated; nothing when no panel shows it.
// It shows at every AfterGenerationReset, deactivating all its panels as it starts showing.
#include <vector>

#include "engine/content/field_visitor.h"
#include "engine/object/object.h"
#include "game/economy/upgrades/upgrade_info.h"
#include "ui/canvas/canvas_element.h"

namespace Brightfold {
class IUpgradable;
}  // namespace Brightfold

namespace Brightfold::UI {

class Upgrade : public Corvo::UI::CanvasElement {
 public:
  std::vector<engine::Ref<UpgradeInfo>> infos;
  float margin = 24.f;
  float topMargin = 320.f;

  void Subscribe() override;
  void OnStartShowing() override;
  void OnLateFrame() override;

  void OnAfterGenerationReset() { Show(); }
  void OnRequestUpgradeInfoShow(IUpgradable* station);
  void OnRequestUpgradeInfoHide(IUpgradable* station);

  static void Fields(engine::FieldVisitor& v, Upgrade& self);

 private:
  [[nodiscard]] engine::Vector3 KeptOnScreen(const UpgradeInfo& info, engine::Vector3 at) const;
};

void RegisterUpgradeScreenContent();

}  // namespace Brightfold::UI
