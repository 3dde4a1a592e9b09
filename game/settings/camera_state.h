#pragma once
// The camera pose records kept in MainCameraSettings and blended by the camera's state machine:
// a local pose in the parent's space, a field of view and the timing of a blend into it.
#include "engine/content/field_visitor.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"

namespace Corvo::Core {

struct StateMachineCameraState {
  engine::Vector3 localPosition{};
  engine::Vector3 localRotation{};  // Euler angles, degrees
  float fov = 0.f;                  // vertical field of view in degrees; 0 keeps the current one
  float delay = 0.f;                // seconds before a blend starts
  float duration = 0.f;             // seconds of the blend
  engine::Ease ease = engine::Ease::Linear;

  static void Fields(engine::FieldVisitor& v, StateMachineCameraState& self) {
    v("localPosition", self.localPosition);
    v("localRotation", self.localRotation);
    v("fov", self.fov);
    v("delay", self.delay);
    v("duration", self.duration);
    v("ease", self.ease);
  }
};

}  // namespace Corvo::Core

namespace Brightfold {

// A pose of the main camera. `saveState` is an authoring switch: when the settings asset is
// validated with it set, the pose captures the scene camera's current one (see
// MainCameraSettings::Validate) and the switch clears itself.
struct MainCameraState : Corvo::Core::StateMachineCameraState {
  bool saveState = false;

  static void Fields(engine::FieldVisitor& v, MainCameraState& self) {
    StateMachineCameraState::Fields(v, self);
    v("saveState", self.saveState);
  }
};

}  // namespace Brightfold
