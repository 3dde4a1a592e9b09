/*
 * Reduces a level's purchase and earning times to a few pacing figures; MeasurePacing takes its
 * gaps from PurchaseGaps and sorts its own copy.
 */
#include "bot/level_pacing.h"

#include <algorithm>

namespace app {

std::vector<double> PurchaseGaps(double seconds, const std::vector<double>& purchaseTimes) {
  // A purchase this close to the win is the one that won it: it shares the win's event.
  constexpr double kSameMoment = 1e-6;
  // The start and the win are always events, so there is at least one gap. A win at 30 s with
  // purchases at 20, 5 and 30 gives events 0, 5, 20, 30 and gaps 5, 15, 10.
  std::vector<double> events{0.0};
  for (double t : purchaseTimes)
    if (t < seconds - kSameMoment) events.push_back(std::max(0.0, t));
  std::sort(events.begin() + 1, events.end());
  events.push_back(std::max(0.0, seconds));
  std::vector<double> gaps;
  for (std::size_t i = 1; i < events.size(); ++i) gaps.push_back(events[i] - events[i - 1]);
  return gaps;
}

LevelPacing MeasurePacing(double seconds, const std::vector<double>& purchaseTimes,
                          const std::vector<CoinsEarnedAt>& earned) {
  LevelPacing p;
  p.purchases = static_cast<int>(purchaseTimes.size());
  std::vector<double> gaps = PurchaseGaps(seconds, purchaseTimes);
  std::sort(gaps.begin(), gaps.end());
  const std::size_t n = gaps.size();  // at least one: start to win
  p.medianGapSeconds = n % 2 == 1 ? gaps[n / 2] : (gaps[n / 2 - 1] + gaps[n / 2]) / 2.0;
  p.longestGapSeconds = gaps.back();

  long long first = 0, last = 0;
  for (const CoinsEarnedAt& e : earned) {
    // For a 90 s level this counts coins before 30 s, then those from 60 to 90 s; the middle third
    // is ignored.
    if (e.t < seconds / 3.0) first += e.amount;
    else if (e.t >= seconds * 2.0 / 3.0 && e.t <= seconds) last += e.amount;
  }
  if (first > 0) p.incomeGrowth = static_cast<double>(last) / static_cast<double>(first);
  return p;
}

}  // namespace app
