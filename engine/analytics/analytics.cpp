/*
 * Keeps one process-wide sink and forwards reports to it, dropping them when none is installed.
 * Every access goes through Installed, whose function-local static is created on first use.
 */
#include "engine/analytics/analytics.h"

namespace engine {

std::shared_ptr<AnalyticsSink>& Analytics::Installed() {
  static std::shared_ptr<AnalyticsSink> sink;
  return sink;
}

std::shared_ptr<AnalyticsSink> Analytics::SetSink(std::shared_ptr<AnalyticsSink> sink) {
  // Moving out leaves the slot empty and hands the old sink's ownership to the caller, so
  // replacing a sink does not destroy it here.
  std::shared_ptr<AnalyticsSink> previous = std::move(Installed());
  Installed() = std::move(sink);
  return previous;
}

AnalyticsSink* Analytics::Sink() { return Installed().get(); }

void Analytics::ReportEvent(std::string_view name, const AnalyticsParameters& parameters) {
  if (AnalyticsSink* sink = Sink()) sink->ReportEvent(name, parameters);
}

void Analytics::SendNow() {
  if (AnalyticsSink* sink = Sink()) sink->SendNow();
}

}  // namespace engine
