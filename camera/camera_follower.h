#pragma once
// CameraFollower: the top of the camera rig. It follows the character like any PositionFollower
// and snaps onto it at once after every level reset (AfterGenerationPostReset) and every teleport
// (PlayerTeleported), so the camera never glides across the level to catch up.
#include "camera/position_follower.h"

namespace Brightfold {

class CameraFollower : public Corvo::Utils::PositionFollower {
 public:
  void OnCreate() override;
  void OnDestroy() override;
  // Puts the rig on the target's world position.
  virtual void OnPostReset();
};

}  // namespace Brightfold
