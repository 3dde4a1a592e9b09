#pragma once
// Puts its object at a fixed distance back along a PathRecorder's trail, at once or by easing
// towards it, so that followers trace the leader's path.
#include "core/utils/update_type.h"
#include "engine/object/component.h"
#include "engine/object/object.h"

namespace Corvo::Utils {

class PathRecorder;

class PathFollower : public engine::Behaviour {
 public:
  bool follow = false;
  float offset = 1.f;   // distance back along the trail
  bool useLerp = false;
  float lerp = 10.f;    // approach rate per second
  UpdateType updateType = UpdateType::Normal;

  void SetPathRecorder(PathRecorder* recorder);
  [[nodiscard]] PathRecorder* pathRecorder() const;

  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnLateFrame() override;

  void StartFollow() { follow = true; }
  void StopFollow() { follow = false; }
  // Follow, while following and a recorder is set.
  void FollowIfNeeded(float deltaTime);
  // With useLerp, position and rotation move towards the trail pose by lerp * deltaTime (clamped
  // to [0, 1]) of the remaining way; otherwise they take it at once.
  void Follow(float deltaTime);

 private:
  engine::Ref<PathRecorder> pathRecorder_;
};

}  // namespace Corvo::Utils
