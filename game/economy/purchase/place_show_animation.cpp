/*
 * Decides once, on the first frame, whether to animate: a non-empty loaded record leaves the scale
 * untouched, while a missing saveable or save manager counts as newly bought.
 */
#include "game/economy/purchase/place_show_animation.h"

#include "engine/object/scene_object.h"
#include "game/save/isaveable.h"
#include "game/save/save_manager.h"

namespace Brightfold {

void PlaceShowAnimation::OnFirstFrame() {
  ISaveable* saveable = Get<ISaveable>();
  if (!saveable) saveable = GetInChildren<ISaveable>(true);
  if (saveable) {
    SaveManager* manager = SaveManager::GetInstance();
    if (manager && !manager->GetLoadedData(saveable->GetSaveHash()).empty()) return;
  }
  SetScale(0.f);
  Sequence({Scale(1.f, showTime).Ease(showEase)});
}

}  // namespace Brightfold
