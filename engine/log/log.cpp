/*
 * Keeps log entries in one process-wide list, optionally echoing each to stderr, and answers
 * searches over it. The level functions all go through Write, which makes room before appending.
 * Nothing here locks, so calls from several threads need outside synchronization.
 */
#include "engine/log/log.h"

#include <cstdio>

namespace engine {
namespace {
struct LogState {
  std::vector<LogEntry> entries;
  bool echo = true;
  size_t capacity = 10000;
};
LogState& State() {
  static LogState state;
  return state;
}
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void Log::Info(std::string_view m, std::string_view c) { Write(LogLevel::Info, m, c); }
void Log::Warning(std::string_view m, std::string_view c) { Write(LogLevel::Warning, m, c); }
void Log::Error(std::string_view m, std::string_view c) { Write(LogLevel::Error, m, c); }

void Log::Write(LogLevel level, std::string_view message, std::string_view context) {
  auto& s = State();
  if (s.entries.size() >= s.capacity) {
    // Dropping the oldest half at once, 5000 of 10000, spares a full shift of the vector on every
    // later write.
    s.entries.erase(s.entries.begin(), s.entries.begin() + static_cast<long>(s.entries.size() / 2));
  }
  s.entries.push_back({level, std::string(message), std::string(context)});
  if (s.echo) {
    if (context.empty()) {
      // A string_view need not end in a null character, so the length is passed explicitly.
      std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    } else {
      std::fprintf(stderr, "[%s] %.*s (%.*s)\n", LevelName(level), static_cast<int>(message.size()), message.data(),
                   static_cast<int>(context.size()), context.data());
    }
  }
}

// This is the live list: a later Write or Clear can invalidate iterators and references into it.
const std::vector<LogEntry>& Log::Entries() { return State().entries; }

size_t Log::Count(LogLevel level) {
  size_t n = 0;
  for (const auto& e : State().entries) n += e.level == level ? 1 : 0;
  return n;
}

bool Log::Contains(std::string_view text, LogLevel level) {
  for (const auto& e : State().entries)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

void Log::Clear() { State().entries.clear(); }
void Log::SetEcho(bool echo) { State().echo = echo; }
// With a capacity of 1, half the size would round to 0 and trimming would remove nothing.
void Log::SetCapacity(size_t maxEntries) { State().capacity = maxEntries < 2 ? 2 : maxEntries; }

}  // namespace engine
