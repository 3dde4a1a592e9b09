#pragma once
// FramePacer: when the next frame of the real-time loop should start.
//
// Frames are scheduled on a grid of 1 / targetFrameRate seconds (60 fps when the engine's target
// is -1 or 0) so that small oversleeps do not add up. A frame that runs more than one whole
// period late moves the grid to now instead of rushing through frames to catch up.
namespace engine::desktop {

class FramePacer {
 public:
  // Seconds per frame for an engine target frame rate; -1 (the engine's default) and 0 mean 60.
  [[nodiscard]] static double Period(int targetFrameRate);

  // Starts the grid at `now` (seconds on any monotonic clock).
  void Reset(double now) { next_ = now; started_ = true; }
  // Called when a frame is done at `now`: the seconds to wait before the next frame starts.
  [[nodiscard]] double FrameDone(double now, int targetFrameRate);

 private:
  double next_ = 0;
  bool started_ = false;
};

}  // namespace engine::desktop
