/*
 * A routine compares the watched up axis with the reference axis once per step and counts a half
 * turn on each change from away to near. Restarting it keeps the count, since only ResetCounter
 * clears that.
 */
#include "core/utils/flip_counter.h"

#include "engine/scene/transform.h"

namespace Corvo::Utils {

void FlipCounter::SetRoot(engine::Transform* root) { root_ = root; }

engine::Transform* FlipCounter::root() const {
  engine::Transform* r = root_.Get();
  return r ? r : transform();
}

void FlipCounter::StartCount() { StartRoutine(CountRoutine()); }

void FlipCounter::StopCount() { StopRoutines(); }

bool FlipCounter::IsNearFlip() const {
  const engine::Vector3 up = root()->up();
  return engine::Vec3::Angle(up, loopDirectionChecker_) < angleThreshold ||
         engine::Vec3::Angle(up, -loopDirectionChecker_) < angleThreshold;
}

engine::Routine FlipCounter::CountRoutine() {
  wasNearFlip_ = true;
  for (;;) {
    const bool near = IsNearFlip();
    if (!near) {
      wasNearFlip_ = false;
    } else if (!wasNearFlip_) {
      wasNearFlip_ = true;
      // At the default threshold, successive angles of 10, 90 and 175 degrees count once: 90
      // clears the flag, 175 is near the opposite axis.
      ++semiFlipsCount_;
      if (onFlipCountChanged) onFlipCountChanged();
    }
    if (updateType == UpdateType::Fixed) co_await engine::Wait::FixedStep();
    else co_await engine::Wait::NextFrame();
  }
}

}  // namespace Corvo::Utils
