#pragma once
// The boundary to an analytics service. The game reports an event by name with parameters in a
// fixed order (each an integer or a text) and asks, at moments of its choosing (the application
// going to the background, quitting), for the buffered events to be sent now.
//
//   engine::Analytics::ReportEvent("level_start", {{"level_number", 1}, {"level_type", "normal"}});
//   engine::Analytics::SendNow();
//
// `Analytics` holds the process-wide sink, like the preference store: the program (or a test)
// installs one before it starts the engine and keeps it across engines; creating or destroying an
// engine does not change it. With no sink installed, reports are dropped. A sink never throws into
// the game: a sink that cannot deliver logs why and drops the event.
//
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/object/installed_sink.h"

namespace engine {

using AnalyticsValue = std::variant<int, std::string>;

struct AnalyticsParameter {
  std::string key;
  AnalyticsValue value;

  friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

// Parameters in the order they were added; keys are not required to be unique.
using AnalyticsParameters = std::vector<AnalyticsParameter>;

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void ReportEvent(std::string_view name, const AnalyticsParameters& parameters) = 0;
  // Delivers every event reported so far.
  virtual void SendNow() = 0;
};

class Analytics {
 public:
  // Installs `sink` (nullptr: none) and returns the one it replaces.
  static std::shared_ptr<AnalyticsSink> SetSink(std::shared_ptr<AnalyticsSink> sink) {
    return InstalledSink<AnalyticsSink>::Set(std::move(sink));
  }
  // The installed sink, or nullptr.
  [[nodiscard]] static AnalyticsSink* Sink() { return InstalledSink<AnalyticsSink>::Get(); }

  // Forwarded to the installed sink; nothing when there is none.
  static void ReportEvent(std::string_view name, const AnalyticsParameters& parameters);
  static void SendNow();
};

// Installs a sink for the length of a scope and puts the previous one back afterwards.
using ScopedAnalyticsSink = ScopedSink<AnalyticsSink>;

}  // namespace engine
