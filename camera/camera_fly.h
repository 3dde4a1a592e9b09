#pragma once
// CameraFly: flies the camera to a point of interest and back (RequestCameraFly with a world
// point w). The object rests at its parent's origin with no rotation or scale of its own, the
// camera below it; one fly is one sequence: a local move to w (as a point of this object's own
// space) over distance / cameraFlyInSpeed seconds with cameraFlyInEase, a stay of cameraFlyDelay
// seconds, and a local move back to the origin over distance / cameraFlyOutSpeed seconds with
// cameraFlyOutEase. A second request while one runs starts a second sequence beside the first.
//
// IsFlying is true while any sequence runs; the player manager then feeds the character a zero
// steering vector. A speed that is not a positive finite number would make a move endless (or
// NaN): that move is made at once instead, and an error naming the field is logged.
#include "core/base/base_singleton.h"
#include "engine/math/math.h"
#include "engine/object/object.h"

namespace Brightfold {

class MainCameraSettings;

class CameraFly : public Corvo::Utils::BaseSingleton<CameraFly> {
 public:
  engine::Ref<MainCameraSettings> settings;

  void OnCreate() override;
  void OnDestroy() override;

  [[nodiscard]] bool IsFlying();
  void OnRequestCameraFly(engine::Vector3 worldPoint);
};

}  // namespace Brightfold
