// The splash: the first reset on scene load with nothing shown, the cover's timings around every
// later reset, and one cover per request.
#include <gtest/gtest.h>

#include "core/events/events.h"
#include "engine/content/content.h"
#include "engine/engine.h"
#include "splash_world.h"
#include "ui/splash/splash.h"

using Corvo::Events;
using splash_test::SplashWorld;

namespace {

TEST(SplashCover, TheSceneLoadRequestsExactlyOneResetAndShowsNothing) {
  SplashWorld w;
  w.LoadScene();
  ASSERT_EQ(w.resets.size(), 1u);
  EXPECT_EQ(w.resets[0].coverAlpha, 0.f);  // the cover was cleared before the reset
  EXPECT_FALSE(w.splash->IsShown());
  w.Run(1.0);
  EXPECT_EQ(w.resets.size(), 1u);
  EXPECT_FALSE(w.splash->IsShown());
  EXPECT_EQ(w.Alpha(), 0.f);
}

TEST(SplashCover, TheCoverTimingsAroundAReset) {
  // fadeInTime 0.3, additionalDelay 0.2, fadeOutTime 0.3: the reset 0.3 after the request with
  // the screen fully covered, the cover lifting from 0.5, the splash hiding at 0.8. The sequence
  // runs on unscaled time, so a paused game (time scale 0) sees the same; without a cover
  // graphic the fades become waits of the same length. Times are checked to within a frame.
  struct Case {
    const char* name;
    float timeScale;
    bool cover;
  };
  const double f = SplashWorld::kDt;
  for (const Case& c : {Case{"normal time", 1.f, true}, Case{"time scale 0", 0.f, true},
                        Case{"no cover graphic", 1.f, false}}) {
    SCOPED_TRACE(c.name);
    SplashWorld w;
    w.LoadScene(c.cover);
    w.resets.clear();
    w.Run(0.1);
    engine::Time::SetTimeScale(c.timeScale);

    const double start = w.clock;
    Events::RequestSplash.Call();
    EXPECT_TRUE(w.splash->IsShown());  // shown at once
    if (c.cover) {
      EXPECT_EQ(w.Alpha(), 0.f);
    }
    double lastFullyCovered = -1, coverEnded = -1, hidden = -1;
    while (w.clock < start + 1.2) {
      w.Frame();
      if (c.cover && w.Alpha() == 1.f) lastFullyCovered = w.clock - start;
      if (coverEnded < 0 && !w.splash->IsCovering()) coverEnded = w.clock - start;
      if (hidden < 0 && !w.splash->IsShown()) hidden = w.clock - start;
    }
    ASSERT_EQ(w.resets.size(), 1u);
    EXPECT_NEAR(w.resets[0].at - start, 0.3, f + 1e-4);
    if (c.cover) {
      EXPECT_EQ(w.resets[0].coverAlpha, 1.f);  // fully covered while the reset runs
      EXPECT_NEAR(lastFullyCovered, 0.5, f + 1e-4);
      EXPECT_EQ(w.Alpha(), 0.f);
    }
    EXPECT_NEAR(coverEnded, 0.8, f + 1e-4);
    EXPECT_GE(hidden, coverEnded);  // Hide is the sequence's last step; a hideTime of 0 ends it next frame
    EXPECT_LE(hidden, coverEnded + f + 1e-4);
  }
}

// Mend: a request while the cover runs started a second cover and a second reset.
TEST(SplashCover, ARequestWhileTheCoverRunsIsIgnored) {
  SplashWorld w;
  w.LoadScene();
  w.resets.clear();
  const double start = w.clock;
  Events::RequestSplash.Call();
  w.Run(0.1);
  Events::RequestSplash.Call();  // fading in
  w.Run(0.3);
  Events::RequestSplash.Call();  // after the reset, before the cover lifts
  w.Run(1.0);
  ASSERT_EQ(w.resets.size(), 1u);
  EXPECT_NEAR(w.resets[0].at - start, 0.3, SplashWorld::kDt + 1e-4);
  EXPECT_FALSE(w.splash->IsShown());
  EXPECT_EQ(w.Alpha(), 0.f);
}

// Mend: a request while the closing hide was pending left the element shown, so Show did
// nothing, and the hide's deactivation then killed the new cover before its reset: the request
// was lost. The hide is stopped instead and the new cover runs through.
TEST(SplashCover, ARequestDuringTheClosingHideCoversAgain) {
  SplashWorld w;
  w.LoadScene(true, /*hideTime=*/0.2f);
  w.resets.clear();
  const double start = w.clock;
  Events::RequestSplash.Call();
  w.Run(0.9);  // the cover ended at 0.8; the hide runs until 1.0
  ASSERT_TRUE(w.splash->IsShown());
  ASSERT_FALSE(w.splash->IsCovering());
  Events::RequestSplash.Call();
  w.Run(1.5);
  ASSERT_EQ(w.resets.size(), 2u);
  EXPECT_NEAR(w.resets[1].at - start, 1.2, SplashWorld::kDt + 1e-4);
  EXPECT_EQ(w.resets[1].coverAlpha, 1.f);
  EXPECT_FALSE(w.splash->IsShown());  // the second cover's own hide finished
}

// The scene template as content: the field names, the "UI" layer and the first reset.
TEST(SplashCover, TheSceneTemplateLoadsAndStartsTheFirstReset) {
  SplashWorld w;
  engine::ContentDatabase db;
  ASSERT_TRUE(w.LoadSceneFromContent(db)) << db.errors().ToString();
  ASSERT_NE(w.splash, nullptr);
  EXPECT_EQ(w.resets.size(), 1u);
  EXPECT_EQ(w.splash->fadeInTime, 0.25f);
  EXPECT_EQ(w.splash->additionalDelay, 0.5f);
  EXPECT_EQ(w.splash->fadeOutTime, 0.125f);
  ASSERT_NE(w.splash->background.Get(), nullptr);
  EXPECT_FALSE(w.splash->IsShown());

  w.resets.clear();
  engine::Time::SetTimeScale(0.f);  // the splash is on the "UI" layer: it runs regardless
  const double start = w.clock;
  Events::RequestSplash.Call();
  w.Run(1.5);
  ASSERT_EQ(w.resets.size(), 1u);
  EXPECT_NEAR(w.resets[0].at - start, 0.25, SplashWorld::kDt + 1e-4);
  EXPECT_FALSE(w.splash->IsShown());
}

}  // namespace
