/*
 * Passes events and send requests to the installed sink, looked up afresh on each call.
 */
#include "engine/analytics/analytics.h"

namespace engine {

void Analytics::ReportEvent(std::string_view name, const AnalyticsParameters& parameters) {
  if (AnalyticsSink* sink = Sink()) sink->ReportEvent(name, parameters);
}

void Analytics::SendNow() {
  if (AnalyticsSink* sink = Sink()) sink->SendNow();
}

}  // namespace engine
