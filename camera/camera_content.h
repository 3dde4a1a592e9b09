#pragma once
// Registers the camera rig's content types (followers, state-machine cameras, the fly and its
// request) and the update-type enumeration they use. Call after the framework's registrations.

namespace Brightfold {

void RegisterCameraContent();

}  // namespace Brightfold
