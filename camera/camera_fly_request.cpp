/*
 * Filters the first frame through two early returns, so the flight is requested only for a place
 * that has no loaded data.
 */
#include "camera/camera_fly_request.h"

#include "core/events/events.h"
#include "engine/scene/transform.h"
#include "game/save/isaveable.h"
#include "game/save/save_manager.h"

namespace Brightfold {

void CameraFlyRequest::OnFirstFrame() {
  ISaveable* place = saveable.Get();
  if (!place) return;
  const SaveManager* manager = SaveManager::GetInstance();
  // With no manager instance the check is skipped and the request still goes out.
  if (manager && !manager->GetLoadedData(place->GetSaveHash()).empty()) return;
  Corvo::Events::RequestCameraFly.Call(place->transform()->position());
}

void CameraFlyRequest::Fields(engine::FieldVisitor& v, CameraFlyRequest& self) { v("saveable", self.saveable); }

}  // namespace Brightfold
