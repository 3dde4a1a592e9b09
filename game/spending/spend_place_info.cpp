/*
 * Finds the spend place at creation and hangs one redraw method on both of its change callbacks,
 * so the text is rebuilt from the place's current numbers rather than kept as a count here. The
 * icon is chosen once, on the first frame.
 */
#include "game/spending/spend_place_info.h"

#include <string>

#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/log/log.h"
#include "engine/object/scene_object.h"
#include "game/settings/game_settings.h"
#include "game/spending/spend_place.h"

namespace Brightfold {

void SpendPlaceInfo::OnCreate() {
  place = engine::Ref<SpendPlace>(GetInParents<SpendPlace>(true));
  SpendPlace* p = place.Get();
  if (!p) {
    engine::Log::Error("SpendPlaceInfo: no SpendPlace on its object or its parents", sceneObject()->name());
    return;
  }
  p->onConsumableCountChanged += Corvo::Handler<>(this, &SpendPlaceInfo::UpdateInfo);
  p->onCapacityChanged += Corvo::Handler<>(this, &SpendPlaceInfo::UpdateInfo);
}

void SpendPlaceInfo::OnFirstFrame() {
  SpendPlace* p = place.Get();
  engine::Image* icon = consumableIcon.Get();
  // A missing place was already logged by OnCreate, so this stays silent.
  if (!p || !icon) return;
  const ConsumableInfo& info = GameSettings::Get().consumablesSettings.GetInfoByType(p->GetConsumableType());
  icon->SetSprite(info.icon.Get());
}

void SpendPlaceInfo::UpdateInfo() {
  SpendPlace* p = place.Get();
  engine::Text* text = infoText.Get();
  if (!p || !text) return;
  // With three items landed, two in flight and capacity 10, this reads "3/10".
  text->SetText(std::to_string(p->GetConsumablesCount()) + "/" + std::to_string(p->GetCapacity()));
}

}  // namespace Brightfold
