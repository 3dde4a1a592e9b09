// The analytics boundary: the shared sink, the recording sink and the JSON-lines file sink.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "engine/analytics/analytics.h"
#include "engine/analytics/json_lines_analytics_sink.h"
#include "engine/analytics/recording_analytics_sink.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"

namespace {

using engine::Analytics;
using engine::AnalyticsParameters;
using engine::JsonLinesAnalyticsSink;
using engine::RecordingAnalyticsSink;

// Checks how analytics events are formatted, buffered, written to disk and routed. The
// AnalyticsLine tests call the static formatters with a given time, so they touch no file. The
// FileSink tests report events to a real sink, then read the file back through ReadLines, which
// returns an empty list both for an empty file and for one that cannot be opened. The SharedSink
// test follows events through the process-wide Analytics entry points into whichever sink a scope
// has installed.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class FileSink : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run id and the test name together keep separate runs and separate tests out of each
    // other's files. The directory itself is not created here, so a sink that is given a path
    // below it has to make it.
    dir_ = std::filesystem::temp_directory_path() /
           ("brightfold-analytics-" + test_files::RunId() + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    engine::Log::Clear();
  }
  // Sinks are locals of the test bodies, so they have already been destroyed, and have written
  // what they still held, when the directory is removed.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // The lambda captures the time by value, so the clock stays valid after this function returns
  // and gives every event the same stamp.
  static JsonLinesAnalyticsSink::Clock FixedClock(std::int64_t ms) {
    return [ms] { return ms; };
  }
  std::filesystem::path dir_;
};

// "a" stands third, after both level names, so output sorted by key would fail. INT_MIN has no
// positive counterpart in int, so formatting that negates the number before printing its digits
// would overflow.
TEST(AnalyticsLine, ParametersKeepTheirOrderAndKinds) {
  const AnalyticsParameters parameters = {
      {"level_number", 3}, {"level_name", "level_1"}, {"a", -7}, {"level_type", "normal"}, {"count", INT_MIN}};
  EXPECT_EQ(JsonLinesAnalyticsSink::FormatLine("level_start", parameters, 0),
            R"({"name":"level_start","parameters":{"level_number":3,"level_name":"level_1","a":-7,)"
            R"("level_type":"normal","count":-2147483648},"timestamp":"1970-01-01T00:00:00.000Z"})");
  EXPECT_EQ(JsonLinesAnalyticsSink::FormatLine("sound", {}, 0),
            R"({"name":"sound","parameters":{},"timestamp":"1970-01-01T00:00:00.000Z"})");
}

// The byte 0xFF can never occur in UTF-8 and comes out as the three bytes EF BF BD, the
// replacement character U+FFFD. Keys and the event name need the same escaping as values: a raw
// newline in a key would split the event over two lines.
TEST(AnalyticsLine, TextsAreEscapedAndNonUtf8BytesReplaced) {
  const std::string line =
      JsonLinesAnalyticsSink::FormatLine("q\"e", {{"k\n", "a\"b\\c\td"}, {"bad", std::string("x\xff") + "y"}}, 0);
  EXPECT_EQ(line, "{\"name\":\"q\\\"e\",\"parameters\":{\"k\\n\":\"a\\\"b\\\\c\\td\",\"bad\":\"x\xEF\xBF\xBDy\"},"
                  "\"timestamp\":\"1970-01-01T00:00:00.000Z\"}");
  EXPECT_EQ(line.find('\n'), std::string::npos) << "one event, one line";
}

TEST(AnalyticsLine, TimestampsAreUtcWithMilliseconds) {
  // Each case guards one piece of the arithmetic. The third falls on a leap day and needs its 7 ms
  // padded to "007". The last needs rounding down, not towards zero: -1 ms is second -1 plus 999
  // ms, which gives 23:59:59.999 of the day before.
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {0, "1970-01-01T00:00:00.000Z"},
      {1798180397123, "2026-12-25T06:33:17.123Z"},
      {951782400007, "2000-02-29T00:00:00.007Z"},
      {-1, "1969-12-31T23:59:59.999Z"},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonLinesAnalyticsSink::FormatTimestamp(c.ms), c.text) << c.ms;
}

TEST_F(FileSink, LinesReachTheFileOnSendNowAndAtTheEnd) {
  const auto path = dir_ / "sub" / "analytics.jsonl";  // missing directories are made
  {
    JsonLinesAnalyticsSink sink(path.string(), FixedClock(1798180397123));
    sink.ReportEvent("level_start", {{"level_number", 1}});
    sink.ReportEvent("sound", {{"enabled", "false"}});
    EXPECT_EQ(sink.pendingEvents(), 2u);
    EXPECT_TRUE(ReadLines(path).empty()) << "buffered until sent";
    sink.SendNow();
    EXPECT_EQ(sink.pendingEvents(), 0u);
    EXPECT_EQ(ReadLines(path),
              (std::vector<std::string>{
                  R"({"name":"level_start","parameters":{"level_number":1},"timestamp":"2026-12-25T06:33:17.123Z"})",
                  R"({"name":"sound","parameters":{"enabled":"false"},"timestamp":"2026-12-25T06:33:17.123Z"})"}));
    // Left pending on purpose: no SendNow follows, so only the sink's destructor can bring this
    // event to the file.
    sink.ReportEvent("level_finish", {{"result", "win"}});
  }
  // Destroying the sink writes what was left; a second sink appends to the same file.
  ASSERT_EQ(ReadLines(path).size(), 3u);
  {
    JsonLinesAnalyticsSink again(path.string(), FixedClock(0));
    again.ReportEvent("level_start", {});
    again.SendNow();
  }
  const auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], R"({"name":"level_finish","parameters":{"result":"win"},"timestamp":"2026-12-25T06:33:17.123Z"})");
  EXPECT_EQ(lines[3], R"({"name":"level_start","parameters":{},"timestamp":"1970-01-01T00:00:00.000Z"})");
}

TEST_F(FileSink, AFullBufferIsWrittenWithoutWaitingForSendNow) {
  const auto path = dir_ / "a.jsonl";
  JsonLinesAnalyticsSink sink(path.string(), FixedClock(0));
  const std::string big(1000, 'x');
  int reported = 0;
  // The file is read after each report, so the loop ends at the very event that triggers the
  // write. The limit of 1000 ends it if no write ever happens.
  while (ReadLines(path).empty() && reported < 1000) {
    sink.ReportEvent("e", {{"t", big}});
    ++reported;
  }
  // The extra 1 is the newline. The expected count is kFlushBytes divided by this size, rounded
  // up, because the write comes once the buffered bytes reach the limit. A line here takes 1074
  // bytes with its newline, so a limit of 10740 would need 10 events and one of 10741 would need
  // 11.
  const std::size_t perLine = JsonLinesAnalyticsSink::FormatLine("e", {{"t", big}}, 0).size() + 1;
  EXPECT_EQ(reported, static_cast<int>((JsonLinesAnalyticsSink::kFlushBytes + perLine - 1) / perLine));
  EXPECT_EQ(ReadLines(path).size(), static_cast<std::size_t>(reported));
  EXPECT_EQ(sink.pendingEvents(), 0u);
}

TEST_F(FileSink, TheDefaultClockIsTheWallClock) {
  const auto path = dir_ / "a.jsonl";
  const auto now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  const std::string before = JsonLinesAnalyticsSink::FormatTimestamp(now());
  {
    JsonLinesAnalyticsSink sink(path.string());
    sink.ReportEvent("e", {});
  }
  const std::string after = JsonLinesAnalyticsSink::FormatTimestamp(now());
  const auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 1u);
  const std::string prefix = R"({"name":"e","parameters":{},"timestamp":")";
  ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
  // These stamps have a fixed width and run from year down to millisecond, so comparing them as
  // strings compares them in time.
  const std::string stamp = lines[0].substr(prefix.size(), before.size());
  EXPECT_LE(before, stamp);
  EXPECT_GE(after, stamp);
}

// Two obstacles are set up first: a directory where the file should go, and a regular file where a
// parent directory should go. The constructor itself must throw, before any event is reported.
TEST_F(FileSink, AnUnusablePathIsAClearError) {
  std::filesystem::create_directories(dir_ / "taken");
  std::ofstream(dir_ / "file") << "x";
  const struct {
    std::string path;
    const char* message;
  } cases[] = {
      {"", "the analytics file path is empty"},
      {(dir_ / "taken").string(), "cannot open the analytics file"},
      {(dir_ / "file" / "a.jsonl").string(), "cannot create the directory of the analytics file"},
  };
  for (const auto& c : cases) {
    try {
      JsonLinesAnalyticsSink sink(c.path);
      ADD_FAILURE() << "opened " << c.path;
    } catch (const engine::AnalyticsError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
      EXPECT_NE(what.find(c.path), std::string::npos) << "names the path: " << what;
    }
  }
}

TEST(AnalyticsSinkDefaults, DefaultFileSitsBesideTheDefaultStore) {
  EXPECT_EQ(std::filesystem::path(JsonLinesAnalyticsSink::DefaultPath()),
            std::filesystem::path(engine::PrefsStore::DefaultPath()).parent_path() / "analytics.jsonl");
}

TEST(SharedSink, ReportsGoToTheInstalledSinkWhichOutlivesEngines) {
  // The name must not turn up in the recording sink later either: events reported while no sink is
  // installed are not kept for the next one.
  Analytics::ReportEvent("dropped", {});  // nothing installed: dropped, no crash
  Analytics::SendNow();
  auto recording = std::make_shared<RecordingAnalyticsSink>();
  {
    engine::ScopedAnalyticsSink scope(recording);
    // The test keeps its own shared_ptr, so the recorded events can still be read after the scope
    // has uninstalled the sink.
    EXPECT_EQ(Analytics::Sink(), recording.get());
    Analytics::ReportEvent("first", {{"a", 1}, {"b", "x"}});
    { engine::Engine fresh; }  // creating and destroying an engine keeps the sink
    Analytics::SendNow();
    Analytics::ReportEvent("second", {});
    auto other = std::make_shared<RecordingAnalyticsSink>();
    {
      engine::ScopedAnalyticsSink inner(other);
      Analytics::ReportEvent("elsewhere", {});
    }
    EXPECT_EQ(other->Names(), std::vector<std::string>{"elsewhere"});
    EXPECT_EQ(Analytics::Sink(), recording.get()) << "the scope puts the previous sink back";
  }
  EXPECT_EQ(Analytics::Sink(), nullptr);
  EXPECT_EQ(recording->Names(), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(recording->events()[0].parameters, (AnalyticsParameters{{"a", 1}, {"b", "x"}}));
  // Each entry is the number of events recorded when SendNow was called. "second" came after the
  // only send, so the list holds a single 1.
  EXPECT_EQ(recording->sends(), std::vector<std::size_t>{1}) << "one send, after the first event";
  ASSERT_EQ(recording->Named("second").size(), 1u);
}

}  // namespace
