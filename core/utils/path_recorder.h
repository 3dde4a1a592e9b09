#pragma once
// Records the recent trail of its object as pointsCount samples spaced by more than
// distanceThreshold, and answers where the object was a given distance back along that trail.
#include <vector>

#include "core/utils/update_type.h"
#include "engine/math/math.h"
#include "engine/object/component.h"

namespace Corvo::Utils {

// One sample of a trail: a world position and rotation.
struct BasePoint {
  engine::Vector3 position{0, 0, 0};
  engine::Quaternion rotation{1, 0, 0, 0};
};

class PathRecorder : public engine::Behaviour {
 public:
  bool record = false;
  int pointsCount = 10;
  float distanceThreshold = 0.1f;
  UpdateType updateType = UpdateType::Normal;

  void OnCreate() override { ResetPoints(); }
  void OnPhysicsStep() override;
  void OnFrame() override;
  void OnLateFrame() override;

  void StartRecord() { record = true; }
  void StopRecord() { record = false; }
  // pointsCount samples, all at the object's current world pose. A pointsCount below 1 is
  // reported and treated as 1.
  void ResetPoints();
  void SaveStateIfNeeded();
  // Recording and farther than distanceThreshold from the newest sample.
  [[nodiscard]] bool IsNeedToSaveState() const;
  // Drops the oldest sample and inserts the current pose as the newest.
  void SaveState();
  // The pose `offset` back along the trail from the newest sample: offsets below 0 give the
  // newest, offsets beyond the trail the oldest. A zero-length segment reached exactly (0 / 0)
  // gives that segment's start.
  [[nodiscard]] BasePoint EvaluateState(float offset) const;

  // Newest first; always pointsCount long.
  [[nodiscard]] const std::vector<BasePoint>& controlPoints() const { return controlPoints_; }

 private:
  [[nodiscard]] BasePoint CurrentPose() const;
  std::vector<BasePoint> controlPoints_;
};

}  // namespace Corvo::Utils
