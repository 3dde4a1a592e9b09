#pragma once
// MainCamera: the game's state-machine camera. It fetches the camera settings at creation and
// listens to the level cycle (AfterGenerationReset, GameStarted, GameSucceed) without acting on
// it: the camera keeps the pose the scene gives it, and the settings' four poses are offered to
// callers of ChangeState rather than applied by the cycle.
#include "camera/state_machine_camera.h"
#include "engine/object/object.h"

namespace Brightfold {

class MainCameraSettings;

class MainCamera : public Corvo::Core::StateMachineCamera {
 public:
  engine::Ref<MainCameraSettings> settings;

  void OnCreate() override;
  void OnDestroy() override;

  void OnAfterGenerationReset();
  void OnGameStarted();
  void OnGameSucceed();
};

}  // namespace Brightfold
