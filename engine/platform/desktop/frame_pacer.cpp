/*
 * Both pacers move a due time on by one period per finished frame and return what is left until
 * then, so errors in waiting do not add up.
 */
#include "engine/platform/desktop/frame_pacer.h"

namespace engine::desktop {

double FramePacer::Period(int targetFrameRate) {
  return 1.0 / static_cast<double>(targetFrameRate > 0 ? targetFrameRate : 60);
}

double FramePacer::FrameDone(double now, int targetFrameRate) {
  double period = Period(targetFrameRate);
  if (!started_) Reset(now);
  next_ += period;
  if (now - next_ > period) next_ = now;  // far behind: start a fresh grid
  double wait = next_ - now;
  return wait > 0 ? wait : 0;
}

FixedStepPacer::Next FixedStepPacer::FrameDone(double now) {
  next_ += period_;
  if (now - next_ > kGiveUpSeconds) next_ = now;
  const bool late = now > next_;
  // After four undrawn frames in a row the fifth is drawn even when late.
  if (late && undrawn_ < kMaxUndrawn) {
    ++undrawn_;
    return {0, false};
  }
  undrawn_ = 0;
  return {late ? 0 : next_ - now, true};
}

}  // namespace engine::desktop
