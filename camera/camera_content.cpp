/*
 * Gives the content registry the names under which the camera components and the UpdateType values
 * are known, pairing each component with the name of its base. It is one pass of registrations
 * that keeps no state of its own.
 */
#include "camera/camera_content.h"

#include "camera/camera_fly.h"
#include "camera/camera_fly_request.h"
#include "camera/camera_follower.h"
#include "camera/main_camera.h"
#include "camera/position_follower.h"
#include "camera/rotation_follower.h"
#include "camera/state_machine_camera.h"
#include "engine/content/content_registry.h"

namespace Brightfold {

void RegisterCameraContent() {
  using engine::ContentRegistry;
  using Corvo::Utils::UpdateType;
  // Each text name is tied to its enumerator by hand, so renaming an enumerator in C++ leaves the
  // registered name as it was.
  ContentRegistry::RegisterEnum<UpdateType>("UpdateType", {{"Normal", UpdateType::Normal},
                                                           {"Late", UpdateType::Late},
                                                           {"Fixed", UpdateType::Fixed},
                                                           {"Manual", UpdateType::Manual}});
  ContentRegistry::RegisterComponent<Corvo::Utils::PositionFollower>("PositionFollower", "Base");
  ContentRegistry::RegisterComponent<Corvo::Utils::RotationFollower>("RotationFollower", "Base");
  // The base is given by its registered name, so this string must stay equal to the one
  // PositionFollower is registered under above; MainCamera depends on StateMachineCamera in the
  // same way.
  ContentRegistry::RegisterComponent<CameraFollower>("CameraFollower", "PositionFollower");
  ContentRegistry::RegisterComponent<Corvo::Core::StateMachineCamera>("StateMachineCamera", "Base");
  ContentRegistry::RegisterComponent<MainCamera>("MainCamera", "StateMachineCamera");
  ContentRegistry::RegisterComponent<CameraFly>("CameraFly", "Base");
  ContentRegistry::RegisterComponent<CameraFlyRequest>("CameraFlyRequest", "Base");
}

}  // namespace Brightfold
