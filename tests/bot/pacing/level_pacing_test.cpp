// The pacing figures of a level from its purchase times and earnings: the start and the win are
// events, the finish bought in the win's frame shares the win's event, and income growth compares
// the level's last third with its first.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "bot/level_pacing.h"

namespace {

using app::CoinsEarnedAt;
using app::MeasurePacing;

TEST(LevelPacing, GapsRunFromTheStartThroughEachPurchaseToTheWin) {
  struct Case {
    const char* what;
    double seconds;
    std::vector<double> bought;
    int purchases;
    double median, longest;
  };
  const Case cases[] = {
      {"nothing bought: one gap, the whole level", 200, {}, 0, 200, 200},
      {"the finish alone, in the win's frame", 200, {200}, 1, 200, 200},
      {"three before the finish, out of order", 120, {50, 10, 30, 120}, 4, 20, 70},
      {"an even count of gaps takes the middle two's mean", 100, {10, 40, 100}, 3, 30, 60},
      {"a purchase before the start's frame counts from 0", 90, {-1, 30, 90}, 3, 30, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const app::LevelPacing p = MeasurePacing(c.seconds, c.bought, {});
    EXPECT_EQ(p.purchases, c.purchases);
    EXPECT_DOUBLE_EQ(p.medianGapSeconds, c.median);
    EXPECT_DOUBLE_EQ(p.longestGapSeconds, c.longest);
  }
  EXPECT_EQ(app::PurchaseGaps(120, {50, 10, 30, 120}), (std::vector<double>{10, 20, 20, 70}));
}

TEST(LevelPacing, IncomeGrowthIsTheLastThirdsCoinsOverTheFirstThirds) {
  struct Case {
    const char* what;
    std::vector<CoinsEarnedAt> earned;
    std::optional<double> growth;
  };
  const Case cases[] = {
      {"twice as much at the end", {{10, 5}, {50, 5}, {150, 7}, {250, 10}, {280, 10}}, 2.0},
      {"the middle third does not count", {{0, 4}, {150, 100}, {200, 4}}, 1.0},
      {"earned after the win (the walk to the finish) does not count", {{1, 4}, {299, 2}, {310, 50}}, 0.5},
      {"nothing in the first third: no value", {{150, 3}, {250, 3}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const app::LevelPacing p = MeasurePacing(300, {}, c.earned);
    ASSERT_EQ(p.incomeGrowth.has_value(), c.growth.has_value());
    if (c.growth) EXPECT_DOUBLE_EQ(*p.incomeGrowth, *c.growth);
  }
}

}  // namespace
