/*
 * Copies the scene's main camera pose into the settings on request, and lists and checks the
 * settings' fields. Validate offers the four states to SaveIfNeeded, which acts on those whose
 * saveState flag is set and reads the camera that FindMainCamera locates in the active scene.
 */
#include "game/settings/main_camera_settings.h"

#include <vector>

#include "engine/loop/engine.h"
#include "engine/object/scene_object.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace Brightfold {

void MainCameraSettings::Validate() {
  SaveIfNeeded(stateStart);
  SaveIfNeeded(stateGame);
  SaveIfNeeded(stateSucceed);
  SaveIfNeeded(stateLose);
}

void MainCameraSettings::SaveIfNeeded(MainCameraState& state) {
  if (!state.saveState) return;
  // The request is used up before the camera is looked for, so without a camera the flag is still
  // cleared and the state keeps its earlier pose.
  state.saveState = false;
  engine::Camera* camera = FindMainCamera();
  if (!camera) return;
  state.fov = camera->fieldOfView();
  state.localPosition = camera->transform()->localPosition();
  state.localRotation = camera->transform()->localEulerAngles();
}

engine::Camera* MainCameraSettings::FindMainCamera() {
  engine::Engine* running = engine::Engine::TryCurrent();
  const engine::ContentType* machine = engine::ContentRegistry::FindType("StateMachineCamera");
  // Without a running engine there is no scene to search, and without the registered type or its
  // instance test no component can be recognised.
  if (!running || !machine || !machine->isInstance) return nullptr;
  std::vector<engine::Component*> components;
  for (const auto& root : running->activeScene().roots()) {
    // The vector is reused for each root; stale entries would match the machine under the wrong
    // root.
    components.clear();
    root->GetAllInChildren<engine::Component>(components, true);
    for (engine::Component* c : components) {
      if (!machine->isInstance(c)) continue;
      // The first root with a state machine ends the search, even when it holds no Camera and the
      // result is nullptr.
      return root->GetInChildren<engine::Camera>(true);
    }
  }
  return nullptr;
}

void MainCameraSettings::Fields(engine::FieldVisitor& v, MainCameraSettings& self) {
  v("stateStart", self.stateStart);
  v("stateGame", self.stateGame);
  v("stateSucceed", self.stateSucceed);
  v("stateLose", self.stateLose);
  v("cameraFlyInSpeed", self.cameraFlyInSpeed);
  v("cameraFlyInEase", self.cameraFlyInEase);
  v("cameraFlyOutSpeed", self.cameraFlyOutSpeed);
  v("cameraFlyOutEase", self.cameraFlyOutEase);
  v("cameraFlyDelay", self.cameraFlyDelay);
}

void MainCameraSettings::CheckContent(const MainCameraSettings& self, engine::ContentCheck& check) {
  if (!(self.cameraFlyInSpeed > 0.f))
    check.Error("cameraFlyInSpeed", "cameraFlyInSpeed must be above 0 (a fly takes distance / cameraFlyInSpeed)");
  if (!(self.cameraFlyOutSpeed > 0.f))
    check.Error("cameraFlyOutSpeed", "cameraFlyOutSpeed must be above 0 (a fly back takes distance / cameraFlyOutSpeed)");
  if (self.cameraFlyDelay < 0.f) check.Error("cameraFlyDelay", "cameraFlyDelay must not be negative");
}

}  // namespace Brightfold
