#pragma once
// SpendPlaceInfo: the label of a spend place, "{landed items}/{capacity}" and the icon of the
// place's item type. The text follows the place's count and capacity changes from creation on; it
// is not filled at start (the first capacity change at level load fills it). The icon is set on
// the first frame from the consumables settings.
#include "engine/content/field_visitor.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/object/object.h"
#include "game/spending/iplace_info.h"


namespace Brightfold {

class SpendPlace;

class SpendPlaceInfo : public IPlaceInfo {
 public:
  engine::Ref<engine::Text> infoText;
  engine::Ref<engine::Image> consumableIcon;
  engine::Ref<SpendPlace> place;  // found on the label's object or its parents at creation

  void OnCreate() override;
  void OnFirstFrame() override;
  void UpdateInfo();

  static void Fields(engine::FieldVisitor& v, SpendPlaceInfo& self) {
    v("infoText", self.infoText);
    v("consumableIcon", self.consumableIcon);
  }
};

}  // namespace Brightfold
