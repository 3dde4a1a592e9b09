#pragma once
// FramePacer: when the next frame of the real-time loop should start. FixedStepPacer: the same
// for a loop whose every frame steps a fixed time, where drawing gives way instead of steps.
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

// Frames on a grid of `period` seconds, none of them dropped: a frame done late is followed at
// once by the next one, undrawn, until the grid is caught up, so the game keeps to real time when
// drawing is slow. At most kMaxUndrawn frames in a row go undrawn, and a loop more than
// kGiveUpSeconds behind (stepping alone is too slow, or it stalled) starts a fresh grid at now.
class FixedStepPacer {
 public:
  static constexpr int kMaxUndrawn = 4;
  static constexpr double kGiveUpSeconds = 0.25;
  struct Next {
    double wait = 0;    // seconds to wait before the next frame starts
    bool draw = true;   // whether to draw it
  };

  explicit FixedStepPacer(double period) : period_(period) {}
  void Reset(double now) {
    next_ = now;
    undrawn_ = 0;
  }
  // Called when a frame is done at `now`.
  [[nodiscard]] Next FrameDone(double now);

 private:
  double period_;
  double next_ = 0;
  int undrawn_ = 0;
};

}  // namespace engine::desktop
