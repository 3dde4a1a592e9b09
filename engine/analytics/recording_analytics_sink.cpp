/*
 * Stores copies of reported events in order and, at each send, notes how many there were. Queries
 * return copies, so their results survive Clear.
 */
#include "engine/analytics/recording_analytics_sink.h"

namespace engine {

void RecordingAnalyticsSink::ReportEvent(std::string_view name, const AnalyticsParameters& parameters) {
  events_.push_back({std::string(name), parameters});
}

// Events are kept after a send, so counts are cumulative: two events, a send, one more event and a
// send give 2, 3.
void RecordingAnalyticsSink::SendNow() { sends_.push_back(events_.size()); }

std::vector<std::string> RecordingAnalyticsSink::Names() const {
  std::vector<std::string> out;
  out.reserve(events_.size());
  for (const RecordedAnalyticsEvent& e : events_) out.push_back(e.name);
  return out;
}

std::vector<RecordedAnalyticsEvent> RecordingAnalyticsSink::Named(std::string_view name) const {
  std::vector<RecordedAnalyticsEvent> out;
  for (const RecordedAnalyticsEvent& e : events_)
    if (e.name == name) out.push_back(e);
  return out;
}

void RecordingAnalyticsSink::Clear() {
  events_.clear();
  sends_.clear();
}

}  // namespace engine
