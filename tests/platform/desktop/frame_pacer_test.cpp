// The real-time loop's pacing: frames on a fixed grid for the target rate, 60 fps by default,
// and no rush of catch-up frames after a stall.
#include <gtest/gtest.h>

#include "engine/platform/desktop/frame_pacer.h"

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

}  // namespace
