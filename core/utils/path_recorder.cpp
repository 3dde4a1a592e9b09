/*
 * Keeps a fixed-length buffer of poses, newest at the front, which ResetPoints fills and SaveState
 * shifts once the object has moved far enough. EvaluateState walks it from the front, adding up
 * segment lengths until it finds the segment that contains the wanted distance. The length changes
 * only in ResetPoints, so a new pointsCount takes effect at the next reset.
 */
#include "core/utils/path_recorder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "engine/scene/transform.h"

namespace Corvo::Utils {

using engine::Vector3;

BasePoint PathRecorder::CurrentPose() const { return {transform()->position(), transform()->rotation()}; }

void PathRecorder::ResetPoints() {
  int count = pointsCount;
  if (count < 1) {
    engine::Log::Error("PathRecorder: pointsCount " + std::to_string(pointsCount) + " is below 1; using 1", name());
    count = 1;
  }
  controlPoints_.assign(static_cast<std::size_t>(count), CurrentPose());
}

void PathRecorder::OnPhysicsStep() {
  if (updateType == UpdateType::Fixed) SaveStateIfNeeded();
}
void PathRecorder::OnFrame() {
  if (updateType == UpdateType::Normal) SaveStateIfNeeded();
}
void PathRecorder::OnLateFrame() {
  if (updateType == UpdateType::Late) SaveStateIfNeeded();
}

void PathRecorder::SaveStateIfNeeded() {
  if (IsNeedToSaveState()) SaveState();
}

bool PathRecorder::IsNeedToSaveState() const {
  // The distance is taken from the newest sample and not from the last frame, so slow movement
  // adds up until it passes the threshold.
  return record && !controlPoints_.empty() &&
         engine::Vec3::Distance(transform()->position(), controlPoints_.front().position) > distanceThreshold;
}

void PathRecorder::SaveState() {
  if (controlPoints_.empty()) return;
  // Newest first: shift every sample one place older, dropping the oldest, without reallocating.
  std::rotate(controlPoints_.rbegin(), controlPoints_.rbegin() + 1, controlPoints_.rend());
  controlPoints_.front() = CurrentPose();
}

BasePoint PathRecorder::EvaluateState(float offset) const {
  const std::size_t n = controlPoints_.size();
  if (n == 0) return CurrentPose();
  if (n == 1) return controlPoints_.front();
  float sum = 0.f;  // length of the segments before the chosen one
  std::size_t chosen = n - 2;
  float chosenLength = 0.f;
  bool found = false;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float length = engine::Vec3::Distance(controlPoints_[i].position, controlPoints_[i + 1].position);
    // With segments of 1, 2 and 3 and offset 2.5, the second is chosen since 1 + 2 > 2.5, and t
    // becomes (2.5 - 1) / 2 = 0.75.
    if (sum + length > offset) {
      chosen = i;
      chosenLength = length;
      found = true;
      break;
    }
    sum += length;
  }
  // The loop has added the last segment too, so its length is taken out again to make sum the
  // distance to its start. An offset beyond the trail then gives a t above 1, which is clamped to
  // the oldest sample.
  if (!found) {
    chosenLength = engine::Vec3::Distance(controlPoints_[n - 2].position, controlPoints_[n - 1].position);
    sum -= chosenLength;
  }
  const BasePoint& a = controlPoints_[chosen];
  const BasePoint& b = controlPoints_[chosen + 1];
  float t = (offset - sum) / chosenLength;
  if (std::isnan(t)) t = 0.f;  // 0 / 0: a zero-length segment reached exactly
  t = engine::Clamp01(t);
  return {engine::Vec3::Lerp(a.position, b.position, t), engine::Quat::Slerp(a.rotation, b.rotation, t)};
}

}  // namespace Corvo::Utils
