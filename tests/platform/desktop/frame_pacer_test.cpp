// The real-time loop's pacing: frames on a fixed grid for the target rate, 60 fps by default,
// and no rush of catch-up frames after a stall. At a fixed step, late frames are stepped undrawn
// to catch up, a few at most in a row, and a stall starts a fresh grid.
#include <gtest/gtest.h>

#include "engine/platform/desktop/frame_pacer.h"

using engine::desktop::FixedStepPacer;
using engine::desktop::FramePacer;

namespace {

TEST(FramePacer, PeriodFollowsTheTargetRateWithSixtyAsDefault) {
  struct Case {
    int target;
    double period;
  };
  for (Case c : {Case{-1, 1.0 / 60}, Case{0, 1.0 / 60}, Case{60, 1.0 / 60}, Case{30, 1.0 / 30}, Case{144, 1.0 / 144}})
    EXPECT_DOUBLE_EQ(FramePacer::Period(c.target), c.period) << c.target;
}

TEST(FramePacer, WaitsForTheRestOfThePeriodWithoutAccumulatingOversleep) {
  FramePacer p;
  p.Reset(10.0);
  EXPECT_NEAR(p.FrameDone(10.004, 50), 0.016, 1e-9);   // frame took 4 ms of a 20 ms period
  // Woke 1 ms late: the next deadline stays on the grid (10.040), not 21 ms after waking.
  EXPECT_NEAR(p.FrameDone(10.030, 50), 0.010, 1e-9);
}

TEST(FramePacer, ASlowFrameWaitsNothingAndALongStallRestartsTheGrid) {
  FramePacer p;
  p.Reset(0.0);
  EXPECT_DOUBLE_EQ(p.FrameDone(0.025, 50), 0.0);  // 5 ms over: next frame at once
  EXPECT_NEAR(p.FrameDone(0.030, 50), 0.010, 1e-9);  // back on the grid at 0.040
  EXPECT_DOUBLE_EQ(p.FrameDone(1.0, 50), 0.0);      // a stall of a second
  EXPECT_NEAR(p.FrameDone(1.005, 50), 0.015, 1e-9);  // the grid starts again from the stall
}

TEST(FixedStepPacer, LateFramesGoUndrawnUntilCaughtUpAFewAtMostAndAStallRestartsTheGrid) {
  // 20 ms a frame from 0: each row is a frame done at `now`, and what comes next.
  struct Case {
    double now;
    double wait;
    bool draw;
  };
  FixedStepPacer p(0.020);
  p.Reset(0.0);
  const Case frames[] = {
      {0.005, 0.015, true},   // on time: wait for the grid (0.020)
      {0.070, 0.0, false},    // drawing took 50 ms: behind the grid at 0.040, step undrawn
      {0.071, 0.0, false},    // 0.060 still behind
      {0.072, 0.008, true},   // 0.080 ahead again: caught up, draw
      {0.300, 0.0, false},    // slow again (0.100)
      {0.301, 0.0, false},
      {0.302, 0.0, false},
      {0.303, 0.0, false},    // the fourth undrawn frame in a row
      {0.304, 0.0, true},     // the fifth is drawn though still behind (0.180)
      {0.900, 0.0, true},     // a stall of 0.7 s behind 0.200: a fresh grid at 0.900, drawn
      {0.905, 0.015, true},   // on the new grid (0.920)
  };
  for (const Case& c : frames) {
    const FixedStepPacer::Next next = p.FrameDone(c.now);
    EXPECT_NEAR(next.wait, c.wait, 1e-9) << c.now;
    EXPECT_EQ(next.draw, c.draw) << c.now;
  }
}

}  // namespace
