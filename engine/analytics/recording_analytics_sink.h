#pragma once
// A sink that keeps every reported event in memory, for tests: the events in report order and
// how many of them had been reported at each "send now".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analytics/analytics.h"

namespace engine {

struct RecordedAnalyticsEvent {
  std::string name;
  AnalyticsParameters parameters;
};

class RecordingAnalyticsSink final : public AnalyticsSink {
 public:
  void ReportEvent(std::string_view name, const AnalyticsParameters& parameters) override;
  void SendNow() override;

  [[nodiscard]] const std::vector<RecordedAnalyticsEvent>& events() const { return events_; }
  // The event count at each SendNow, in order.
  [[nodiscard]] const std::vector<std::size_t>& sends() const { return sends_; }
  // The names of the events, in report order.
  [[nodiscard]] std::vector<std::string> Names() const;
  // The events named `name`, in report order.
  [[nodiscard]] std::vector<RecordedAnalyticsEvent> Named(std::string_view name) const;
  void Clear();

 private:
  std::vector<RecordedAnalyticsEvent> events_;
  std::vector<std::size_t> sends_;
};

}  // namespace engine
