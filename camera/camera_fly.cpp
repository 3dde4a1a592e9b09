/*
 * Turns a camera-fly event into one out-and-back tween sequence on this object. Creation fetches
 * the settings and subscribes to the event, and destruction unsubscribes. An event in between
 * works out both durations from one distance and hands the tweens to the base class's sequence
 * list. That list also tells whether a fly is running, so there is no separate flag to keep in
 * step.
 */
#include "camera/camera_fly.h"

#include <cmath>
#include <string>

#include "core/bootstrap/scriptable_manager.h"
#include "core/events/events.h"
#include "engine/log/log.h"
#include "engine/scene/transform.h"
#include "game/settings/main_camera_settings.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

namespace {

// Seconds to cover `distance` at `speed`; 0 (with an error naming the field) for a speed that
// is zero, negative or not finite.
float MoveDuration(float distance, float speed, const char* field) {
  // An infinite speed is refused too, since the division would quietly give 0. A distance of 6 at
  // speed 3 takes 2 seconds.
  if (std::isfinite(speed) && speed > 0.f) return distance / speed;
  engine::Log::Error(std::string("CameraFly: MainCameraSettings.") + field + " is " + std::to_string(speed) +
                     "; it must be above 0, so this move is made at once");
  return 0.f;
}

}  // namespace

void CameraFly::OnCreate() {
  BaseSingleton::OnCreate();
  settings = engine::Ref<MainCameraSettings>(Corvo::Scriptable::ScriptableManager::GetSettingsAsset<MainCameraSettings>());
  Events::RequestCameraFly += Handler(this, &CameraFly::OnRequestCameraFly);
}

void CameraFly::OnDestroy() { Events::RequestCameraFly -= Handler(this, &CameraFly::OnRequestCameraFly); }

bool CameraFly::IsFlying() { return IsAnySequenceRunning(); }

void CameraFly::OnRequestCameraFly(engine::Vector3 worldPoint) {
  const MainCameraSettings* s = settings.Get();
  if (!s) {
    engine::Log::Error("CameraFly: no MainCameraSettings, so the fly to " + engine::ToString(worldPoint) +
                       " is skipped");
    return;
  }
  const engine::Vector3 local = transform()->InverseTransformPoint(worldPoint);
  // One distance serves both legs, because the way back ends at the origin: 12 units at speeds 6
  // and 4 give 2 s in and 3 s out.
  const float distance = engine::Vec3::Magnitude(local);
  const float inTime = MoveDuration(distance, s->cameraFlyInSpeed, "cameraFlyInSpeed");
  const float outTime = MoveDuration(distance, s->cameraFlyOutSpeed, "cameraFlyOutSpeed");
  Sequence({MoveLocal(local, inTime).Ease(s->cameraFlyInEase), Delay(s->cameraFlyDelay),
            MoveLocal(engine::Vec3::zero, outTime).Ease(s->cameraFlyOutEase)});
}

}  // namespace Brightfold
