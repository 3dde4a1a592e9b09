// Batches: several writes as one transaction, all or nothing, also when the writer is killed.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "prefs_test_util.h"
#include "support/child_process.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::PrefsBatch;
using engine::PrefsStore;

// Every test starts from two committed values, "old hashes" and "old records", so a rollback shows
// as their return and a commit as their replacement.
class PrefsBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::Clear();
    store.Open(path);
    ASSERT_TRUE(store.SetString("sh", "old hashes"));
    ASSERT_TRUE(store.SetString("sd", "old records"));
  }
  // What a later run of the program finds.
  void Reopen() {
    // Closing first ends the session, so the checks that follow read what reached the file and not
    // what the open session still held.
    store.Close();
    store.Open(path);
  }

  // Declaration order matters: path is initialised from dir, and members are destroyed in reverse,
  // so store goes before the directory its file lives in.
  prefs_test::TempDir dir;
  std::string path = dir.File("prefs.sqlite3");
  PrefsStore store;
};

TEST_F(PrefsBatchTest, CommittedWritesLandTogetherAndAreReadableInsideTheBatch) {
  {
    PrefsBatch batch(store);
    EXPECT_TRUE(store.InBatch());
    ASSERT_TRUE(store.SetString("sh", "new hashes"));
    ASSERT_TRUE(store.SetString("sd", "new records"));
    ASSERT_TRUE(store.SetInt("level", 4));
    EXPECT_EQ(store.GetString("sh"), "new hashes");
    EXPECT_EQ(store.GetInt("level"), 4);
    EXPECT_TRUE(batch.Commit());
    EXPECT_FALSE(batch.Commit());  // ended already
  }
  EXPECT_FALSE(store.InBatch());
  Reopen();
  EXPECT_EQ(store.GetString("sh"), "new hashes");
  EXPECT_EQ(store.GetString("sd"), "new records");
  EXPECT_EQ(store.GetInt("level"), 4);
  // This also covers the second Commit above: it returns false without logging an error.
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(PrefsBatchTest, AnExceptionInsideTheBatchLeavesNothingHalfWritten) {
  try {
    // Unwinding destroys the batch before the handler is entered, and that destruction without a
    // Commit is what rolls the write back.
    PrefsBatch batch(store);
    store.SetString("sh", "new hashes");
    throw std::runtime_error("the records could not be built");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(store.InBatch());
  // Checked twice: here the session that made the write must see the old value again, and after
  // Reopen the file must hold it too.
  EXPECT_EQ(store.GetString("sh"), "old hashes");
  Reopen();
  EXPECT_EQ(store.GetString("sh"), "old hashes");
  EXPECT_EQ(store.GetString("sd"), "old records");
  // Outside a batch every write commits at once again.
  ASSERT_TRUE(store.SetInt("coins", 7));
  Reopen();
  EXPECT_EQ(store.GetInt("coins"), 7);
}

TEST_F(PrefsBatchTest, InnerBatchesJoinTheOuterOneWhichAloneCommits) {
  {
    PrefsBatch outer(store);
    store.SetInt("inclevel", 0);
    {
      PrefsBatch inner(store);
      store.SetString("sh", "{\"list\":[]}");
      store.SetString("sd", "{\"list\":[]}");
      // The inner Commit reports success but ends nothing: the store is still in a batch
      // afterwards, and the write of "level" joins the same transaction.
      EXPECT_TRUE(inner.Commit());
    }
    EXPECT_TRUE(store.InBatch());
    store.SetInt("level", 1);
    EXPECT_TRUE(outer.Commit());
  }
  Reopen();
  EXPECT_EQ(store.GetString("sh"), "{\"list\":[]}");
  EXPECT_EQ(store.GetInt("level"), 1);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store.GetInt("inclevel", -1), 0);
}

// Each way a batch can go wrong takes every write of the outermost batch with it.
TEST_F(PrefsBatchTest, AFailedPartRollsTheWholeBatchBack) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each gets the store
    // as its argument.
    void (*failPart)(PrefsStore&);
  };
  const Case cases[] = {
      {"inner batch left by an exception",
       [](PrefsStore& s) {
         try {
           PrefsBatch inner(s);
           s.SetString("sd", "half");
           throw std::runtime_error("boom");
         } catch (const std::runtime_error&) {
         }
       }},
      {"refused write (NaN)", [](PrefsStore& s) { EXPECT_FALSE(s.SetFloat("ratio", std::nanf(""))); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp clears the log only once per test, so without this the second case could find the
    // "rolled back" message of the first.
    Log::Clear();
    {
      PrefsBatch batch(store);
      store.SetString("sh", "new hashes");
      c.failPart(store);
      store.SetString("sd", "new records");  // refused: the batch is already lost
      EXPECT_FALSE(batch.Commit());
    }
    EXPECT_TRUE(Log::Contains("rolled back")) << c.what;
    Reopen();
    EXPECT_EQ(store.GetString("sh"), "old hashes");
    EXPECT_EQ(store.GetString("sd"), "old records");
    EXPECT_FALSE(store.Contains("ratio"));
  }
}

TEST_F(PrefsBatchTest, ClosingInsideABatchRollsItBackAndTheLateCommitChangesNothing) {
  // This batch outlives the session it was opened in: the store is closed and opened again while
  // the object still exists.
  PrefsBatch batch(store);
  store.SetString("sh", "new hashes");
  store.Close();
  EXPECT_TRUE(Log::Contains("closed inside a batch"));
  store.Open(path);
  EXPECT_FALSE(batch.Commit());  // belongs to the closed session
  EXPECT_FALSE(store.InBatch());
  EXPECT_EQ(store.GetString("sh"), "old hashes");
}

TEST(PrefsBatchGlobal, TheProcessWideStoreHasItsOwnBatch) {
  prefs_test::TempDir dir;
  engine::Prefs::Open(dir.File("prefs.sqlite3"));
  {
    engine::Prefs::Batch batch;
    engine::Prefs::SetInt("a", 1);
    engine::Prefs::SetInt("b", 2);
  }  // no commit
  EXPECT_FALSE(engine::Prefs::Contains("a"));
  {
    engine::Prefs::Batch batch;
    engine::Prefs::SetInt("a", 1);
    engine::Prefs::SetInt("b", 2);
    EXPECT_TRUE(batch.Commit());
  }
  EXPECT_EQ(engine::Prefs::GetInt("a") + engine::Prefs::GetInt("b"), 3);
  // The store is shared by the whole process, so it is closed here, before dir is destroyed and
  // before another test can meet it open.
  engine::Prefs::Close();
}

// {"list":["0",...,"i%50"]}: a text that belongs to exactly one counter value (modulo 50).
std::string RecordsFor(int i) {
  std::string out = "{\"list\":[";
  // For i = 52, i % 50 is 2, so k runs from 0 to 2 and the list holds "0", "1" and "2", the same
  // text as for i = 2.
  for (int k = 0; k <= i % 50; ++k) out += (k ? ",\"" : "\"") + std::to_string(k) + "\"";
  return out + "]}";
}

// Runs in the forked child until it is killed. It leaves only through _exit, which skips the exit
// handlers inherited from the test process; the code tells the cause: 1 an exception, 2 a refused
// write, 3 a failed commit.
[[noreturn]] void RunBatchWriter(const std::string& path) {
  try {
    PrefsStore store(path);
    // Continues after the last committed counter; in a new store the default of -1 makes the first
    // value 0.
    for (int i = store.GetInt("counter", -1) + 1;; ++i) {
      PrefsBatch batch(store);
      if (!store.SetInt("counter", i)) _exit(2);
      if (!store.SetString("records", RecordsFor(i))) _exit(2);
      if (!store.SetString("hashes", RecordsFor(i))) _exit(2);
      if (!batch.Commit()) _exit(3);
    }
  } catch (...) {
    _exit(1);
  }
}

TEST(PrefsBatchProcess, AKilledWriterNeverLeavesTheKeysOfOneBatchApart) {
  if (!test_process::CanFork()) GTEST_SKIP() << "this platform starts no child processes";
  prefs_test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite3");
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> budgetMs(5, 40);
  int advanced = 0;
  int previous = -1;
  for (int round = 0; round < 12; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child never returns from this call, so it cannot run on into the parent's checks.
    if (pid == 0) RunBatchWriter(path);
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(test_process::KillAfterCpuTime(pid, std::chrono::milliseconds(budgetMs(rng)), status));
    // The writer loops forever, so a normal exit means that one of its steps failed.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself with code " << WEXITSTATUS(status);

    // Lives for one round only: it has to be closed before the next fork, since a store held open
    // here would make the next writer's open fail.
    PrefsStore store(path);
    const int counter = store.GetInt("counter", -1);
    // No batch was ever committed, so the other two keys must be missing as well.
    if (counter < 0) {
      EXPECT_FALSE(store.Contains("records")) << "round " << round;
      EXPECT_FALSE(store.Contains("hashes")) << "round " << round;
    } else {
      // Neighbouring counters give different texts, even at the wrap (49 gives fifty entries, 50
      // gives one), so a key left over from the batch before would show.
      EXPECT_EQ(store.GetString("records"), RecordsFor(counter)) << "round " << round << ", counter " << counter;
      EXPECT_EQ(store.GetString("hashes"), RecordsFor(counter)) << "round " << round << ", counter " << counter;
    }
    // Equality is allowed: a writer may be killed before its first commit of the round.
    EXPECT_GE(counter, previous) << "round " << round;
    if (counter > previous) ++advanced;
    previous = counter;
  }
  // Without this the test would pass even if every writer died before committing anything.
  EXPECT_GT(advanced, 0) << "the writer never committed a batch";
}

}  // namespace
