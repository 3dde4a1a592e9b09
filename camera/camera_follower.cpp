/*
 * Ties the rig's snap to two global events from creation to destruction.
 */
#include "camera/camera_follower.h"

#include "core/events/events.h"

namespace Brightfold {

using Corvo::Events;
using Corvo::Handler;

void CameraFollower::OnCreate() {
  Events::AfterGenerationPostReset += Handler(this, &CameraFollower::OnPostReset);
  Events::PlayerTeleported += Handler(this, &CameraFollower::OnPostReset);
}

void CameraFollower::OnDestroy() {
  // Removal rebuilds an equal handler from the same object and method, so this list must mirror
  // OnCreate.
  Events::AfterGenerationPostReset -= Handler(this, &CameraFollower::OnPostReset);
  Events::PlayerTeleported -= Handler(this, &CameraFollower::OnPostReset);
}

void CameraFollower::OnPostReset() {
  // Bypasses useLerp and updateType, so the jump is whole whatever the smoothing.
  if (engine::Transform* followed = target.Get()) transform()->SetPosition(followed->position());
}

}  // namespace Brightfold
