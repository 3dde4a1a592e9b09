// The program killed without warning: the headless game is killed (SIGKILL) at twenty moments of
// its own running time on one store and started again each time. After every kill the store
// opens and passes SQLite's integrity check, and the progress it holds never goes backwards: the
// level counter, the places bought on the current level, and a balance that is never negative.
// The analytics file holds whole lines only, and the start of the level being played when the
// game was killed is among them. A last run left to end then goes on from there.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "app/headless/program.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

struct Progress {
  bool opened = false;
  bool intact = false;
  int level = 0;
  int coins = 0;
  int bought = 0;  // records of bought plots on the stored level
  int starts = 0;  // level starts counted in the store
};

struct AnalyticsFile {
  bool wholeLines = true;
  int lastStartCount = 0;  // the "level_count" of the last "level_start" event
  std::string badLine;
};

AnalyticsFile ReadAnalytics(const fs::path& path) {
  AnalyticsFile a;
  std::ifstream in(path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (!text.empty() && text.back() != '\n') {
    a.wholeLines = false;
    a.badLine = text.substr(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
  }
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("{\"name\":", 0) != 0 || line.back() != '}') {
      a.wholeLines = false;
      a.badLine = line;
    }
    if (line.rfind("{\"name\":\"level_start\"", 0) == 0) {
      const std::size_t at = line.find("\"level_count\":");
      if (at != std::string::npos) a.lastStartCount = std::atoi(line.c_str() + at + 14);
    }
  }
  return a;
}

std::string Text(sqlite3* db, const char* key) {
  sqlite3_stmt* st = nullptr;
  std::string out;
  if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) != SQLITE_OK) return out;
  sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
  if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
    out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  return out;
}

Progress Read(const fs::path& path) {
  Progress p;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return p;
  }
  p.opened = true;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    p.intact = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
  sqlite3_finalize(st);
  const std::string level = Text(db, "level"), coins = Text(db, "coins"), records = Text(db, "sd");
  p.level = level.empty() ? 0 : std::stoi(level);
  p.coins = coins.empty() ? 0 : std::stoi(coins);
  const std::string starts = Text(db, "pelagonLevelStartCount");
  p.starts = starts.empty() ? 0 : std::stoi(starts);
  for (std::size_t at = records.find(R"(\"p\":true)"); at != std::string::npos; at = records.find(R"(\"p\":true)", at + 1))
    ++p.bought;
  sqlite3_close(db);
  return p;
}

TEST(KilledGame, ProgressNeverGoesBackwardsAcrossTwentyKills) {
  const program_test::ScratchDir dir("brightfold-kill");
  const std::string store = dir.In("prefs.sqlite3");
  const std::string analytics = dir.In("a.jsonl");
  const std::string& program = program_test::Program();
  std::mt19937 random(20270102);
  std::uniform_int_distribution<int> cpuMs(15, 250);
  Progress last;
  for (int kill = 0; kill < 20; ++kill) {
    const std::string seed = std::to_string(kill + 1);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      execl(program.c_str(), program.c_str(), "--headless", "--seconds", "100000", "--seed", seed.c_str(), "--prefs",
            store.c_str(), "--analytics", analytics.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    test_process::KillAfterCpuTime(pid, std::chrono::milliseconds(cpuMs(random)), status);
    ASSERT_TRUE(WIFSIGNALED(status)) << "run " << kill << " ended by itself, status " << status;
    if (!fs::exists(store)) continue;  // killed before the store was made (a slow start)
    const Progress now = Read(store);
    ASSERT_TRUE(now.opened) << "after kill " << kill;
    EXPECT_TRUE(now.intact) << "after kill " << kill;
    EXPECT_GE(now.level, last.level) << "after kill " << kill;
    if (now.level == last.level) {
      EXPECT_GE(now.bought, last.bought) << "after kill " << kill << " on level " << now.level;
    }
    EXPECT_GE(now.coins, 0) << "after kill " << kill;
    const AnalyticsFile events = ReadAnalytics(analytics);
    EXPECT_TRUE(events.wholeLines) << "after kill " << kill << ": " << events.badLine;
    EXPECT_GE(events.lastStartCount, now.starts) << "after kill " << kill << ": the level's start event is lost";
    last = now;
  }
  // A last run that is left to end goes on from what the kills left and wins a level more.
  const program_test::ProgramRun finish =
      program_test::RunProgram("--headless --levels 1 --seed 99 --prefs " + store + " --analytics " + analytics);
  ASSERT_EQ(finish.status, 0) << finish.output;
  const Progress end = Read(store);
  EXPECT_TRUE(end.intact);
  EXPECT_GT(end.level, last.level) << "from level " << last.level << "\n" << finish.output;
}

}  // namespace
