#pragma once
// The engine's error log. Every entry is kept in memory (tests read it) and, unless echo is
// switched off, written to stderr as one line: "[error] message (context)".
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
  std::string context;  // name of the object the entry concerns, empty when none
};

class Log {
 public:
  static void Info(std::string_view message, std::string_view context = {});
  static void Warning(std::string_view message, std::string_view context = {});
  static void Error(std::string_view message, std::string_view context = {});
  static void Write(LogLevel level, std::string_view message, std::string_view context = {});

  [[nodiscard]] static const std::vector<LogEntry>& Entries();
  // Number of entries at the given level; and whether some entry's message contains `text`.
  [[nodiscard]] static size_t Count(LogLevel level);
  [[nodiscard]] static bool Contains(std::string_view text, LogLevel level = LogLevel::Error);
  static void Clear();

  // Echo to stderr (on by default; the test runner turns it off unless BRIGHTFOLD_LOG_ECHO is set).
  static void SetEcho(bool echo);
  // Entries kept in memory are capped so a long run cannot grow without bound; the oldest half
  // is dropped when the cap is reached.
  static void SetCapacity(size_t maxEntries);
};

}  // namespace engine
