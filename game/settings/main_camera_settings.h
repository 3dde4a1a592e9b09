#pragma once
// MainCameraSettings: the main camera's four poses and the timing of the camera's fly to a point
// of interest and back. Fly speeds are world units per second and must be above 0 (a fly takes
// distance / speed seconds); `brightfold validate` rejects content where they are not.
#include "core/bootstrap/scriptable_manager.h"
#include "engine/content/content_registry.h"
#include "engine/tween/ease.h"
#include "game/settings/camera_state.h"

namespace engine {
class Camera;
}

namespace Brightfold {

class MainCameraSettings : public Corvo::Scriptable::IAutoLoadableScriptable {
 public:
  MainCameraState stateStart;    // before the start
  MainCameraState stateGame;     // during play
  MainCameraState stateSucceed;  // after a win
  MainCameraState stateLose;     // after a loss
  float cameraFlyInSpeed = 0.f;
  engine::Ease cameraFlyInEase = engine::Ease::Linear;
  float cameraFlyOutSpeed = 0.f;
  engine::Ease cameraFlyOutEase = engine::Ease::Linear;
  float cameraFlyDelay = 0.f;  // seconds at the target before flying back

  [[nodiscard]] static MainCameraSettings& Get() {
    return *Corvo::Scriptable::ScriptableManager::GetSettingsAsset<MainCameraSettings>();
  }

  // Authoring, never called by the running game. Validate runs SaveIfNeeded on stateStart,
  // stateGame, stateSucceed and stateLose in that order.
  void Validate();
  // When `state.saveState` is set: clears it and copies the field of view, local position and
  // local Euler angles of FindMainCamera() into the state (nothing more when there is no camera).
  void SaveIfNeeded(MainCameraState& state);
  // Over the root objects of the active scene in order, the first whose descendants hold a
  // camera state machine gives the first Camera among its own descendants; nullptr when none.
  // The state machine is recognised by its registered content type "StateMachineCamera".
  [[nodiscard]] static engine::Camera* FindMainCamera();

  static void Fields(engine::FieldVisitor& v, MainCameraSettings& self);
  static void CheckContent(const MainCameraSettings& self, engine::ContentCheck& check);
};

}  // namespace Brightfold
