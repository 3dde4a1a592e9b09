/*
 * Turns finish times into waits by moving a scheduled start time forward one period per frame.
 */
#include "engine/platform/desktop/frame_pacer.h"

namespace engine::desktop {

double FramePacer::Period(int targetFrameRate) {
  return 1.0 / static_cast<double>(targetFrameRate > 0 ? targetFrameRate : 60);
}

double FramePacer::FrameDone(double now, int targetFrameRate) {
  double period = Period(targetFrameRate);
  // Without a prior Reset(), the grid starts here.
  if (!started_) Reset(now);
  next_ += period;
  if (now - next_ > period) next_ = now;  // far behind: start a fresh grid
  double wait = next_ - now;
  return wait > 0 ? wait : 0;
}

}  // namespace engine::desktop
