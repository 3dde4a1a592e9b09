// Both programs as a user types them: errors are one line, every output path is refused before the
// run makes anything, a start that fails leaves nothing behind, and a run on a store of its own
// keeps its analytics beside that store instead of in the player's default file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/headless/program.h"

namespace {

using program_test::Program;
using program_test::ReadFile;
using program_test::RunProgram;
using program_test::ScratchDir;
namespace fs = std::filesystem;

int Lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// Every file and folder under `dir`, relative to it.
std::vector<std::string> Tree(const fs::path& dir) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) files.push_back(fs::relative(e.path(), dir).string());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(CommandLine, AnErrorIsOneLineAndUsageComesOnlyWithHelp) {
  const struct {
    const char* args;
    const char* line;
  } rows[] = {
      {"--headless --levels", "brightfold-headless: --levels needs a number; see --help\n"},
      {"--headless --frames x", "brightfold-headless: --frames wants a whole number of frames of at least 1, got 'x'; see --help\n"},
      {"--bogus", "brightfold-headless: unknown argument '--bogus'; see --help\n"},
      {"", "brightfold-headless: nothing to run: give --headless, report, validate or setup-hashes; see --help\n"},
  };
  for (const auto& row : rows) {
    const auto r = RunProgram(row.args);
    EXPECT_EQ(r.status, 2) << row.args;
    EXPECT_EQ(r.output, row.line) << row.args;
  }
  const auto help = RunProgram("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_GT(Lines(help.output), 20) << help.output;
  EXPECT_EQ(help.output.find("window"), std::string::npos) << "brightfold-headless has none";
}

// A path the run could not write fails the start at once, before the store or the analytics file
// is made, where it used to fail only after the whole run.
TEST(CommandLine, OutputPathsAreRefusedBeforeAnythingIsMade) {
  ScratchDir dir("command-line-paths");
  const std::string store = " --prefs " + dir.In("p.sqlite3") + " --analytics " + dir.In("a.jsonl");
  const struct {
    const char* what;
    std::string args;
    const char* message;
  } rows[] = {
      {"summary", "--headless --levels 1 --summary-json " + dir.In("missing/s.json") + store, "--summary-json wants a file in an existing folder"},
      {"recording", "--headless --frames 5 --record " + dir.In("missing/r.json") + store, "--record wants a file in an existing folder"},
      {"analytics", "--headless --frames 5 --prefs " + dir.In("p.sqlite3") + " --analytics " + dir.In("missing/a.jsonl"), "--analytics wants a file in an existing folder"},
      {"report", "report --levels 1 --out /dev/null/report", "--out wants a folder it may make"},
  };
  for (const auto& row : rows) {
    const auto r = RunProgram(row.args);
    EXPECT_EQ(r.status, 2) << row.what << ": " << r.output;
    EXPECT_NE(r.output.find(row.message), std::string::npos) << row.what << ": " << r.output;
    EXPECT_EQ(Lines(r.output), 1) << row.what << ": " << r.output;
    EXPECT_TRUE(Tree(dir.path()).empty()) << row.what;
  }
}

// With --prefs, the events go beside that store: the default analytics file (under XDG_DATA_HOME)
// is not made or touched.
TEST(CommandLine, ARunOnItsOwnStoreLeavesTheDefaultAnalyticsFileAlone) {
  ScratchDir dir("command-line-analytics");
  fs::create_directories(dir.path() / "home" / "brightfold");
  fs::create_directories(dir.path() / "run");
  const fs::path defaultFile = dir.path() / "home" / "brightfold" / "analytics.jsonl";
  {
    std::ofstream player(defaultFile);
    player << "{\"name\":\"a player's own event\"}\n";
  }
  const auto r = RunProgram("--headless --frames 120 --prefs " + (dir.path() / "run" / "p.sqlite3").string(),
                            "XDG_DATA_HOME=" + (dir.path() / "home").string() + " " + Program());
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadFile(defaultFile), "{\"name\":\"a player's own event\"}\n");
  EXPECT_NE(ReadFile(dir.path() / "run" / "analytics.jsonl").find("\"name\":\"level_start\""), std::string::npos);
  EXPECT_EQ(Tree(dir.path() / "home"), (std::vector<std::string>{"brightfold", "brightfold/analytics.jsonl"}));
}

#if defined(BRIGHTFOLD_WINDOW_PROGRAM)
// No display: the window program says so and leaves no default store or analytics file behind.
TEST(CommandLine, AStartWithoutADisplayMakesNothing) {
  ScratchDir dir("command-line-no-display");
  for (const char* args : {"", "--autoplay", "--screenshot x.png --seconds 1"}) {
    const auto r = RunProgram(args, "env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME=" + dir.path().string() + " " +
                                        program_test::WindowProgram());
    EXPECT_EQ(r.status, 1) << args << ": " << r.output;
    EXPECT_NE(r.output.find("no display available"), std::string::npos) << r.output;
    EXPECT_TRUE(Tree(dir.path()).empty()) << args;
  }
}
#endif

// The report's progress into a log that is not a terminal: plain lines, no carriage returns.
TEST(CommandLine, TheReportWritesPlainLinesIntoALog) {
  ScratchDir dir("command-line-report");
  const auto r = RunProgram("report --levels 1 --out " + dir.In("r"));
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find('\r'), std::string::npos);
  EXPECT_NE(r.output.find("brightfold report: 1 of 1 levels won"), std::string::npos) << r.output;
}

}  // namespace
