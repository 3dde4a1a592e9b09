// Values the file does not take (a full disk) stay in memory and are stored later; damaged rows
// (a value that does not match its kind, a number outside the int range) are read safely and kept.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "prefs_test_util.h"
#include "support/child_process.h"
#include "support/full_disk.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::PrefsBatch;
using engine::PrefsStore;

std::size_t CountLogged(LogLevel level, const std::string& part) {
  std::size_t n = 0;
  for (const auto& e : Log::Entries())
    if (e.level == level && e.message.find(part) != std::string::npos) ++n;
  return n;
}

// Runs SQL on the file directly, with no store open on it.
void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql;
  sqlite3_free(err);
  sqlite3_close(db);
}

// The stored value of `key` as SQLite's quote() writes it, or "" when there is no such row.
std::string Raw(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT kind || ':' || quote(value) FROM prefs WHERE key = ?1", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  std::string out;
  if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  sqlite3_finalize(s);
  sqlite3_close(db);
  return out;
}

class PrefsUnsavedTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
  prefs_test::TempDir dir_;
  std::string path_ = dir_.File("prefs.sqlite3");
};

TEST_F(PrefsUnsavedTest, AFullDiskKeepsEveryValueInMemoryUntilItTakesWritesAgain) {
  test_support::FullDisk disk;
  {
    PrefsStore store(path_);
    ASSERT_TRUE(store.SetInt("coins", 10));
    ASSERT_TRUE(store.SetString("name", "before"));
    disk.Fill();
    // The balance goes on rising while nothing reaches the file.
    for (int i = 1; i <= 200; ++i) ASSERT_TRUE(store.SetInt("coins", 10 + i));
    EXPECT_EQ(store.GetInt("coins"), 210);
    ASSERT_TRUE(store.Remove("name"));
    EXPECT_FALSE(store.Contains("name"));
    ASSERT_TRUE(store.SetFloat("volume", 0.5f));
    EXPECT_EQ(store.GetFloat("volume"), 0.5f);
    {
      // Two keys that belong together: kept together, read back inside and after the batch.
      PrefsBatch batch(store);
      ASSERT_TRUE(store.SetString("sh", "new hashes"));
      ASSERT_TRUE(store.SetString("sd", "new records"));
      EXPECT_EQ(store.GetString("sh"), "new hashes");
      EXPECT_TRUE(batch.Commit());
    }
    EXPECT_EQ(store.GetString("sd"), "new records");
    EXPECT_EQ(store.UnsavedCount(), 5u);
    EXPECT_GE(store.FailedWritesInARow(), 200u);
    // One error says that progress is not saved; the next failures are not logged one by one.
    EXPECT_EQ(CountLogged(LogLevel::Error, "progress is not being saved"), 1u);
    EXPECT_LE(Log::Count(LogLevel::Error), 2u);

    disk.Free();
    ASSERT_TRUE(store.SetInt("level", 2));
    EXPECT_EQ(store.UnsavedCount(), 0u);
    EXPECT_EQ(store.FailedWritesInARow(), 0u);
    EXPECT_EQ(CountLogged(LogLevel::Info, "takes writes again"), 1u);
  }
  PrefsStore store(path_);
  EXPECT_EQ(store.GetInt("coins"), 210);
  EXPECT_EQ(store.GetInt("level"), 2);
  EXPECT_FALSE(store.Contains("name"));
  EXPECT_EQ(store.GetFloat("volume"), 0.5f);
  EXPECT_EQ(store.GetString("sh"), "new hashes");
  EXPECT_EQ(store.GetString("sd"), "new records");
}

TEST_F(PrefsUnsavedTest, ACheckpointStoresWhatWaitsAndAClosingStoreNamesWhatItLoses) {
  test_support::FullDisk disk;
  {
    PrefsStore store(path_);
    disk.Fill();
    ASSERT_TRUE(store.SetInt("coins", 7));
    disk.Free();
    EXPECT_TRUE(store.Checkpoint());
    EXPECT_EQ(store.UnsavedCount(), 0u);
    disk.Fill();
    ASSERT_TRUE(store.SetInt("level", 3));
    ASSERT_TRUE(store.SetInt("coins", 8));
    Log::Clear();
    store.Close();  // while the disk is still full
  }
  EXPECT_EQ(CountLogged(LogLevel::Error, "could not store, which are lost: \"coins\", \"level\""), 1u);
  disk.Free();
  PrefsStore store(path_);
  EXPECT_EQ(store.GetInt("coins"), 7);
  EXPECT_FALSE(store.Contains("level"));
}

TEST_F(PrefsUnsavedTest, ARefusedValueStillRollsItsWholeBatchBackInMemoryToo) {
  test_support::FullDisk disk;
  PrefsStore store(path_);
  ASSERT_TRUE(store.SetString("sh", "old"));
  disk.Fill();
  {
    PrefsBatch batch(store);
    ASSERT_TRUE(store.SetString("sh", "new"));
    EXPECT_FALSE(store.SetFloat("ratio", std::nanf("")));
    EXPECT_FALSE(store.SetString("sd", "new"));
    EXPECT_FALSE(batch.Commit());
  }
  EXPECT_EQ(store.GetString("sh"), "old");
  EXPECT_FALSE(store.Contains("sd"));
  EXPECT_EQ(store.UnsavedCount(), 0u);
}

// Rows an older build, another tool or a damaged file left behind.
TEST_F(PrefsUnsavedTest, DamagedRowsAreReadSafelyAndKeptBeforeTheyAreReplaced) {
  { PrefsStore store(path_); }
  struct Case {
    const char* what;
    const char* kindAndValue;  // SQL for the kind and value columns
    int read;                  // what GetInt gives (default -1)
    bool keptAside;            // a SetInt first copies the row to "<key>.unreadable"
    bool warnsOfRange;
  };
  const Case cases[] = {
      {"text in an int row", "'int', 'twelve'", -1, true, false},
      {"a blob in an int row", "'int', x'00ff'", -1, true, false},
      {"a float in an int row", "'int', 2.5", -1, true, false},
      {"just past the int range", "'int', 2147483653", INT_MAX, false, true},
      {"2 to the 62", "'int', 4611686018427387904", INT_MAX, false, true},
      {"far below the int range", "'int', -1099511627776", INT_MIN, false, true},
      {"a huge float read as an int", "'float', 1e12", INT_MAX, true, true},
      {"a plain int", "'int', 41", 41, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sql(path_, std::string("DELETE FROM prefs; INSERT INTO prefs(key, kind, value) VALUES ('level', ") +
                   c.kindAndValue + ")");
    const std::string before = Raw(path_, "level");
    Log::Clear();
    {
      PrefsStore store(path_);
      EXPECT_EQ(store.GetInt("level", -1), c.read);
      EXPECT_EQ(CountLogged(LogLevel::Warning, "outside the range of an int"), c.warnsOfRange ? 1u : 0u);
      if (c.warnsOfRange) EXPECT_EQ(CountLogged(LogLevel::Warning, "\"level\""), Log::Count(LogLevel::Warning));
      ASSERT_TRUE(store.SetInt("level", 5));
      EXPECT_EQ(store.GetInt("level"), 5);
    }
    EXPECT_EQ(Raw(path_, "level.unreadable"), c.keptAside ? before : "");
  }
}

// A store file the user may not write: the open names the cause, not SQLite's "disk I/O error".
// As root (who may write anything) the open runs in a child that drops to an unprivileged user.
TEST_F(PrefsUnsavedTest, AReadOnlyStoreIsRefusedSayingSo) {
  if (!test_process::CanFork()) GTEST_SKIP() << "this platform starts no child processes";
  { PrefsStore store(path_); ASSERT_TRUE(store.SetInt("coins", 3)); }
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0777), 0);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    ::close(pipeEnds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(2);
    std::string message = "opened";
    try {
      PrefsStore store(path_);
    } catch (const engine::PrefsError& e) {
      message = e.what();
    }
    (void)!::write(pipeEnds[1], message.data(), message.size());
    _exit(0);
  }
  ::close(pipeEnds[1]);
  std::string message;
  char buf[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buf, sizeof buf)) > 0;) message.append(buf, static_cast<std::size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child could not drop its privileges";
  EXPECT_NE(message.find("is read-only"), std::string::npos) << message;
  EXPECT_EQ(message.find("disk I/O error"), std::string::npos) << message;
  ::chmod(path_.c_str(), 0644);
}

}  // namespace
