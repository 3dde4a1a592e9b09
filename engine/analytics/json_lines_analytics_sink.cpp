/*
 * Turns each reported event into a line of JSON in a memory buffer and appends that buffer to a
 * file opened once, in the constructor. ReportEvent, SendNow and the destructor all write through
 * Flush, which empties the buffer and resets the pending count together. The formatting functions
 * are static and need no open file.
 */
#include "engine/analytics/json_lines_analytics_sink.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"

namespace engine {

namespace {

void AppendString(std::string& out, std::string_view text) {
  // Without the replace handler, dump throws on invalid UTF-8, and the exception would leave
  // ReportEvent and reach the game.
  out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::int64_t SystemMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

JsonLinesAnalyticsSink::JsonLinesAnalyticsSink(std::string path, Clock clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : Clock(&SystemMilliseconds)) {
  if (path_.empty()) throw AnalyticsError("the analytics file path is empty");
  const std::filesystem::path p(path_);
  // A bare file name has no parent, so there is nothing to create; a directory that already exists
  // leaves ec clear.
  if (p.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec)
      throw AnalyticsError("cannot create the directory of the analytics file '" + path_ + "': " + ec.message());
  }
  file_ = std::fopen(path_.c_str(), "ab");
  if (!file_) throw AnalyticsError("cannot open the analytics file '" + path_ + "': " + std::strerror(errno));
  // Unbuffered: a flush is one write of whole lines, so a process killed at any moment leaves
  // no line cut in two.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  // Room past the threshold lets the line that crosses it usually fit without the buffer growing.
  buffer_.reserve(kFlushBytes + 1024);
}

JsonLinesAnalyticsSink::~JsonLinesAnalyticsSink() {
  Flush();
  if (file_) std::fclose(file_);
}

void JsonLinesAnalyticsSink::ReportEvent(std::string_view name, const AnalyticsParameters& parameters) {
  buffer_ += FormatLine(name, parameters, clock_());
  buffer_ += '\n';
  ++pendingEvents_;
  if (buffer_.size() >= kFlushBytes) Flush();
}

void JsonLinesAnalyticsSink::SendNow() { Flush(); }

void JsonLinesAnalyticsSink::Flush() {
  if (buffer_.empty() || !file_) return;
  const bool written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_) == buffer_.size();
  const bool flushed = std::fflush(file_) == 0;
  if (!written || !flushed)
    Log::Error("analytics: writing to '" + path_ + "' failed (" + std::strerror(errno) + "); " +
               std::to_string(pendingEvents_) + " event(s) dropped");
  // Cleared after a failed write too, so the buffer cannot grow without bound while the disk stays
  // full; a failed batch is not retried.
  buffer_.clear();
  pendingEvents_ = 0;
}

std::string JsonLinesAnalyticsSink::FormatLine(std::string_view name, const AnalyticsParameters& parameters,
                                               std::int64_t unixMilliseconds) {
  std::string line = "{\"name\":";
  AppendString(line, name);
  line += ",\"parameters\":{";
  bool first = true;
  // Members are written out directly; a default nlohmann object would sort the keys and keep only
  // one of each.
  for (const AnalyticsParameter& p : parameters) {
    if (!first) line += ',';
    first = false;
    AppendString(line, p.key);
    line += ':';
    if (const int* i = std::get_if<int>(&p.value)) line += std::to_string(*i);
    else AppendString(line, std::get<std::string>(p.value));
  }
  line += "},\"timestamp\":\"";
  line += FormatTimestamp(unixMilliseconds);
  line += "\"}";
  return line;
}

std::string JsonLinesAnalyticsSink::FormatTimestamp(std::int64_t unixMilliseconds) {
  std::int64_t seconds = unixMilliseconds / 1000;
  std::int64_t millis = unixMilliseconds % 1000;
  // Division truncates toward zero, so times before 1970 need a borrow: -1 gives 0 s and -1 ms,
  // which becomes -1 s and 999 ms, printed as 1969-12-31T23:59:59.999Z.
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[40];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char out[48];
  std::snprintf(out, sizeof out, "%.*s.%03dZ", static_cast<int>(n), text, static_cast<int>(millis));
  return out;
}

std::string JsonLinesAnalyticsSink::DefaultPath() {
  return (std::filesystem::path(PrefsStore::DefaultPath()).parent_path() / "analytics.jsonl").string();
}

}  // namespace engine
