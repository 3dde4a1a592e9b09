#pragma once
// The desktop analytics sink: every reported event becomes one line of JSON appended to a file,
//
//   {"name":"level_start","parameters":{"level_number":1,"level_type":"normal"},"timestamp":"2026-12-25T06:33:17.123Z"}
//
// with the parameters as one object whose members keep the reported order, integers as JSON
// integers, texts as JSON strings (bytes that are not UTF-8 become U+FFFD), and the sink's own
// timestamp: UTC, ISO 8601 with milliseconds, taken from its clock when the event is reported.
//
// Lines are buffered in memory and appended to the file, whole, on SendNow, when the buffer passes
// kFlushBytes, and when the sink is destroyed; a process killed in between loses the buffered
// lines, as an analytics service's buffered events are lost. A write that fails is logged (naming
// the file and how many events were dropped) and the game goes on.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/analytics/analytics.h"

namespace engine {

class AnalyticsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonLinesAnalyticsSink final : public AnalyticsSink {
 public:
  // Milliseconds since the Unix epoch.
  using Clock = std::function<std::int64_t()>;
  static constexpr std::size_t kFlushBytes = 64 * 1024;

  // Opens `path` for appending, creating missing directories; `clock` defaults to the system
  // clock. Throws AnalyticsError naming the path and the reason when the file cannot be opened.
  explicit JsonLinesAnalyticsSink(std::string path, Clock clock = {});
  ~JsonLinesAnalyticsSink() override;
  JsonLinesAnalyticsSink(const JsonLinesAnalyticsSink&) = delete;
  JsonLinesAnalyticsSink& operator=(const JsonLinesAnalyticsSink&) = delete;

  void ReportEvent(std::string_view name, const AnalyticsParameters& parameters) override;
  void SendNow() override;

  [[nodiscard]] const std::string& path() const { return path_; }
  // Events reported but not yet written to the file.
  [[nodiscard]] std::size_t pendingEvents() const { return pendingEvents_; }

  // One line (without its line feed) as the sink writes it.
  [[nodiscard]] static std::string FormatLine(std::string_view name, const AnalyticsParameters& parameters,
                                              std::int64_t unixMilliseconds);
  // "1970-01-01T00:00:00.000Z" for 0.
  [[nodiscard]] static std::string FormatTimestamp(std::int64_t unixMilliseconds);
  // "analytics.jsonl" in the directory of the default preference store.
  [[nodiscard]] static std::string DefaultPath();

 private:
  void Flush();

  std::string path_;
  Clock clock_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::size_t pendingEvents_ = 0;
};

}  // namespace engine
