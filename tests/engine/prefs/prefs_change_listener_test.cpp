// The change listener through which a platform flushes the store's file: called once per change
// that reached the file, never for a write that is still inside a batch or was rolled back.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "prefs_test_util.h"

namespace {

using engine::PrefsBatch;
using engine::PrefsStore;

class PrefsChangeListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::Clear();
    PrefsStore::SetChangeListener([this](const std::string& p) { changes.push_back(p); });
  }
  void TearDown() override { PrefsStore::SetChangeListener({}); }

  prefs_test::TempDir dir;
  std::string path = dir.File("prefs.sqlite3");
  std::vector<std::string> changes;
};

TEST_F(PrefsChangeListenerTest, EveryChangeThatReachedTheFileIsReportedOnce) {
  PrefsStore store(path);
  EXPECT_EQ(changes, std::vector<std::string>{path}) << "the open created the file";
  changes.clear();

  EXPECT_TRUE(store.SetInt("a", 1));
  EXPECT_TRUE(store.SetString("b", "x"));
  EXPECT_TRUE(store.Remove("a"));
  EXPECT_EQ(changes.size(), 3u);
  changes.clear();

  {
    PrefsBatch batch(store);
    store.SetInt("c", 1);
    store.SetInt("d", 2);
    EXPECT_TRUE(changes.empty()) << "inside the batch nothing is committed yet";
    EXPECT_TRUE(batch.Commit());
  }
  EXPECT_EQ(changes.size(), 1u) << "one change for the whole batch";
  changes.clear();

  {
    PrefsBatch batch(store);
    store.SetInt("e", 1);
  }  // rolled back
  EXPECT_TRUE(changes.empty());

  EXPECT_FALSE(store.SetFloat("f", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_TRUE(changes.empty()) << "a refused write changes nothing";

  EXPECT_TRUE(store.Checkpoint());
  EXPECT_EQ(changes, std::vector<std::string>{path});
}

TEST_F(PrefsChangeListenerTest, ADamagedFileMovedAsideIsReportedByTheOpen) {
  prefs_test::WriteFile(path, "not a preference store at all, just some bytes that SQLite will refuse");
  PrefsStore store(path);
  EXPECT_EQ(changes, std::vector<std::string>{path});
  EXPECT_EQ(store.GetInt("a", 7), 7);
}

}  // namespace

namespace {

// What a killed page or process leaves: the files as they are while the store is open, main file
// and write-ahead log, with no checkpoint. Opened again, they hold every committed write.
TEST(PrefsLeftOpen, TheFilesOfAStoreStillOpenHoldEveryCommittedWrite) {
  prefs_test::TempDir dir;
  const std::string path = dir.File("prefs.sqlite3"), copy = dir.File("copy.sqlite3");
  PrefsStore store(path);
  ASSERT_TRUE(store.SetInt("coins", 10));
  ASSERT_TRUE(store.SetString("sd", "records"));
  prefs_test::WriteFile(copy, prefs_test::ReadFile(path));
  prefs_test::WriteFile(copy + "-wal", prefs_test::ReadFile(path + "-wal"));
  ASSERT_FALSE(prefs_test::ReadFile(copy + "-wal").empty()) << "the writes are in the log";
  PrefsStore reopened(copy);
  EXPECT_EQ(reopened.GetInt("coins", -1), 10);
  EXPECT_EQ(reopened.GetString("sd"), "records");
}

}  // namespace
