// An unreadable store file is kept aside byte for byte and replaced by a fresh store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "prefs_test_util.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::PrefsStore;
namespace fs = std::filesystem;

// The standard fixes the output of std::mt19937, so one seed gives the same bytes on each run and
// a failure can be repeated. Each byte is the low eight bits of one draw.
std::string RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// ASSERT_EQ needs a void function and, on failure, leaves only this helper; the calling test goes
// on.
void ExecRaw(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// A real store with enough rows to span many pages.
void MakeStore(const std::string& path) {
  PrefsStore store(path);
  // The values alone take 200 * 100 = 20,000 bytes. The letter wraps after 'z', so rows 0 and 26
  // both hold 'a'. The store is destroyed on return, so callers damage a file that no store has
  // open.
  for (int i = 0; i < 200; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
}

// An entry's apply must leave a file at exactly the given path, and must set withWal if it also
// writes "<path>-wal", because the test reads that file only when the flag is set.
struct Damage {
  const char* name;
  std::function<void(const std::string& path)> apply;
  bool withWal = false;  // a stale -wal file lies beside the damaged file
};

// GoogleTest finds this by argument-dependent lookup; without it a failing parameter would be
// printed as raw bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* os) { *os << damage.name; }

const Damage kDamages[] = {
    {"garbage", [](const std::string& p) { prefs_test::WriteFile(p, RandomBytes(8192, 1)); }},
    {"garbage with stale wal",
     [](const std::string& p) {
       prefs_test::WriteFile(p, RandomBytes(8192, 2));
       prefs_test::WriteFile(p + "-wal", RandomBytes(4000, 3));
     },
     true},
    {"short text", [](const std::string& p) { prefs_test::WriteFile(p, "not a database\n"); }},
    {"truncated to half",
     [](const std::string& p) {
       MakeStore(p);
       // The cut keeps the front of the file, so the SQLite header survives while pages it counts
       // are gone.
       fs::resize_file(p, fs::file_size(p) / 2);
     }},
    {"page damaged in the middle",
     [](const std::string& p) {
       MakeStore(p);
       std::string bytes = prefs_test::ReadFile(p);
       const std::string noise = RandomBytes(4096, 4);
       // Replaces as many bytes as it inserts, so the length stays the same: in a file of 40,960
       // bytes, offsets 20,480 to 24,575 change. This needs a file of at least 8,192 bytes; in a
       // shorter one the noise would run past the end and lengthen it.
       bytes.replace(bytes.size() / 2, noise.size(), noise);
       prefs_test::WriteFile(p, bytes);
     }},
    {"foreign SQLite file", [](const std::string& p) { ExecRaw(p, "CREATE TABLE scores(name TEXT, points INT);"); }},
    {"newer schema version",
     [](const std::string& p) {
       MakeStore(p);
       // Only a number in the header changes; the table and its rows stay valid, so the version
       // alone has to cause the refusal.
       ExecRaw(p, "PRAGMA user_version = 7;");
     }},
    {"schema format number from the future",
     [](const std::string& p) {
       MakeStore(p);
       std::string bytes = prefs_test::ReadFile(p);
       // The explicit length 4 is needed because the literal starts with a zero byte. Without it
       // the string would be empty, and replace would delete four bytes and shift the rest of the
       // file.
       bytes.replace(44, 4, std::string("\x00\x00\x00\x09", 4));  // the header's schema format (1..4 exist)
       prefs_test::WriteFile(p, bytes);
     }},
    {"header that allows reading only",
     [](const std::string& p) {
       MakeStore(p);
       std::string bytes = prefs_test::ReadFile(p);
       bytes[18] = 5;  // the file format write version: above 2, SQLite opens the file read-only
       prefs_test::WriteFile(p, bytes);
     }},
    // Found by fuzzing: sizes in this header and first page make SQLite run out of memory.
    {"sizes that exhaust memory",
     [](const std::string& p) {
       prefs_test::WriteFile(p, std::string(
           "\x53\x51\x4c\x69\x74\x65\x20\x66\x6f\x72\x6d\x61\x74\x20\x33\x00\x02\x00\x01\x01\x00\x40\x20\x20\x00\x00\x00\x02"
           "\x01\x04\x00\x03\x00\x00\x60\x70\x00\x12\x8b\x24\x22\x00\xff\xff\xff\xff\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
           "\x00\x00\x00\x00\x4e\x02\x00\x00\x00\x00\x76\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x59\x20\x4b\x00\x00"
           "\x6c\x73\x5f\x74\x79\x70\x65\x5f\x69\x00\x00\x02\x73\x74\x72\x01\x0d\x01\xf8\x00\x02\x00\xff\x59\x20\x4b",
           110));
     }},
    {"our marker but a typed value column",
     [](const std::string& p) {
       MakeStore(p);
       // Rewrites the stored CREATE TABLE text and no row. SQLite's replace() changes nothing when
       // its pattern is absent, so this case depends on the store's schema containing exactly
       // 'value NOT NULL'.
       ExecRaw(p,
               "PRAGMA writable_schema = ON;"
               "UPDATE sqlite_schema SET sql = replace(sql, 'value NOT NULL', 'value REAL NOT NULL') WHERE name = 'prefs';");
     }},
    {"our marker but other columns",
     [](const std::string& p) {
       MakeStore(p);
       ExecRaw(p, "ALTER TABLE prefs RENAME COLUMN value TO payload;");
     }},
};

class PrefsRecoveryTest : public ::testing::TestWithParam<Damage> {
 protected:
  void SetUp() override { Log::Clear(); }

  // The files named "<store>.corrupt-*" in the directory, without their -wal/-shm companions.
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> found;
    // regex_match must cover the whole name, and the optional suffix takes digits only: "-2" at
    // the end is accepted, "-wal" is not.
    const std::regex pattern(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6}(-\d+)?)");
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
      const std::string name = entry.path().filename().string();
      if (std::regex_match(name, pattern)) found.push_back(entry.path().string());
    }
    return found;
  }

  // Must stay above path_, whose initializer calls dir_.File(); members are initialized in
  // declaration order.
  prefs_test::TempDir dir_;
  std::string path_ = dir_.File("prefs.sqlite3");
};

TEST_P(PrefsRecoveryTest, UnreadableFileIsMovedAsideAndReplaced) {
  const Damage& damage = GetParam();
  damage.apply(path_);
  const std::string original = prefs_test::ReadFile(path_);
  const std::string originalWal = damage.withWal ? prefs_test::ReadFile(path_ + "-wal") : "";
  // Drops whatever preparing the damage logged, so the single entry expected below comes from the
  // open under test.
  Log::Clear();

  PrefsStore store(path_);

  const auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), 1u);
  // Compared as booleans: a failure printing kilobytes of binary helps nobody.
  EXPECT_TRUE(prefs_test::ReadFile(aside[0]) == original) << "the copy moved aside differs from the original";
  if (damage.withWal) {
    EXPECT_TRUE(prefs_test::ReadFile(aside[0] + "-wal") == originalWal) << "the -wal moved aside differs";
    // The fresh store may have a -wal of its own, so its existence is no failure; only finding the
    // old bytes in it is.
    EXPECT_FALSE(std::filesystem::exists(path_ + "-wal") &&
                 prefs_test::ReadFile(path_ + "-wal").find(originalWal) != std::string::npos);
  }

  ASSERT_EQ(Log::Entries().size(), 1u);
  const auto& entry = Log::Entries()[0];
  EXPECT_EQ(entry.level, LogLevel::Error);
  EXPECT_EQ(entry.message.find('\n'), std::string::npos) << entry.message;
  EXPECT_NE(entry.message.find("\"" + path_ + "\""), std::string::npos) << entry.message;
  EXPECT_NE(entry.message.find("\"" + aside[0] + "\""), std::string::npos) << entry.message;

  // Several damages start from MakeStore, which wrote "key1"; its absence shows that the
  // replacement starts empty.
  EXPECT_FALSE(store.Contains("key1"));
  ASSERT_TRUE(store.SetInt("fresh", 5));
  store.Close();
  PrefsStore reopened(path_);
  EXPECT_EQ(reopened.GetInt("fresh"), 5);
  EXPECT_EQ(Log::Entries().size(), 1u) << "the fresh store must open cleanly";
}

// The rounds can fall within the same second, so the time in the name is not enough to keep the
// copies apart; a later copy must not overwrite an earlier one.
TEST_P(PrefsRecoveryTest, RepeatedDamageKeepsEveryCopy) {
  std::vector<std::string> originals;
  for (int round = 0; round < 3; ++round) {
    if (fs::exists(path_)) fs::remove(path_);
    fs::remove(path_ + "-wal");
    GetParam().apply(path_);
    originals.push_back(prefs_test::ReadFile(path_));
    PrefsStore store(path_);
  }
  const auto aside = AsideFiles();
  ASSERT_EQ(aside.size(), originals.size());
  std::vector<std::string> kept;
  for (const auto& file : aside) kept.push_back(prefs_test::ReadFile(file));
  // Damages built from fixed bytes give three equal originals, which a single copy would satisfy
  // here; the size check above shows that three were kept.
  for (const auto& bytes : originals) {
    EXPECT_NE(std::find(kept.begin(), kept.end(), bytes), kept.end());
  }
  EXPECT_EQ(Log::Count(LogLevel::Error), originals.size());
}

INSTANTIATE_TEST_SUITE_P(Damages, PrefsRecoveryTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           std::string name = info.param.name;
                           // Test names may hold only letters, digits and underscores, so "short
                           // text" becomes "short_text". Names must still differ after this. The
                           // cast matters because isalnum is undefined for negative char values.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

}  // namespace
