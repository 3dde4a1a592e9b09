#pragma once
// How a level paces its player, from what the play bot saw: how many things were bought, how long
// the player waited between purchases, and whether income grew over the level.
//
// The gaps run between consecutive events: the level's start (0 s) first, every purchase made
// before the win, and the win last. The purchase that wins the level (the finish) happens in the
// win's own frame, so it is counted in `purchases` and its gap is the one that ends at the win.
// `incomeGrowth` is the coins earned in the last third of the level's time over those earned in
// its first third (both thirds are equally long, so it is the ratio of coins per minute); without
// a coin earned in the first third it has no value.
#include <optional>
#include <vector>

namespace app {

struct CoinsEarnedAt {
  double t = 0.0;  // seconds since the level's start
  int amount = 0;
};

struct LevelPacing {
  int purchases = 0;  // plots paid off plus upgrades bought
  double medianGapSeconds = 0.0;
  double longestGapSeconds = 0.0;
  std::optional<double> incomeGrowth;
};

// The gaps between the events above, in the order they happened.
[[nodiscard]] std::vector<double> PurchaseGaps(double seconds, const std::vector<double>& purchaseTimes);

// `seconds` is the level's length (start to win); `purchaseTimes` and `earned` are in seconds since
// its start, in any order. Earnings after `seconds` (the walk to the finish) are left out.
[[nodiscard]] LevelPacing MeasurePacing(double seconds, const std::vector<double>& purchaseTimes,
                                        const std::vector<CoinsEarnedAt>& earned);

}  // namespace app
