/*
 * Runs the preference store against files in a scratch directory, then does the same for the
 * static Prefs calls, which work on one store shared by the process. Tests write values, read them
 * back through the same object and often reopen the path with a new one, which can only know what
 * reached the file. A store holds its file exclusively, so the first object has to be closed or
 * destroyed before the next one opens the path. The log is shared by the whole process too: the
 * fixture clears it before each test, and many tests end by counting errors, so a call that
 * succeeds but complains still fails.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/compat/std_compat.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "prefs_test_util.h"
#include "support/child_process.h"

namespace {

using engine::Log;
using engine::LogLevel;
using engine::Prefs;
using engine::PrefsError;
using engine::PrefsStore;

class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::Clear(); }
  prefs_test::TempDir dir_;
  std::string path_ = dir_.File("prefs.sqlite3");
};

// Serves as key and as value. Spliced into a statement instead of bound, its first quote would end
// the literal and the rest would run as SQL.
const std::string kSqlText = "a'; DROP TABLE prefs; --\"";

struct IntCase {
  std::string key;
  int value;
};
struct FloatCase {
  std::string key;
  float value;
};
struct StringCase {
  std::string key;
  std::string value;
};

// SetAll adds a suffix, so the "" entry is stored under "#i"; the truly empty key has its own test
// further down.
const std::vector<IntCase> kInts = {
    {"zero", 0}, {"min", INT_MIN}, {"max", INT_MAX}, {"negative", -7}, {kSqlText, 1}, {"", 99},
};
// Picked for what a detour through text or a careless conversion would lose: the sign of zero, the
// smallest denormal, both ends of the range, infinity, and fractions with no exact binary form.
const std::vector<FloatCase> kFloats = {
    {"tenth", 0.1f},         {"negative zero", -0.f}, {"denormal", FLT_TRUE_MIN},
    {"max", FLT_MAX},        {"lowest", -FLT_MAX},    {"infinity", std::numeric_limits<float>::infinity()},
    {"third", 1.f / 3.f},
};
// "nul inside" passes its length, 6 + 1 + 5 = 12, since the literal would otherwise stop at
// "before". "unicode" has UTF-8 sequences of two, three and four bytes. "looks numeric" must come
// back as text, not be turned into the number 12.
const std::vector<StringCase> kStrings = {
    {"empty", ""},
    {"plain", "hello"},
    {"nul inside", std::string("before\0after", 12)},
    {"unicode", "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xb2"},
    {"sql", kSqlText},
    {"placeholders", "?1 :name @x $y %s"},
    {"large", std::string(20000, 'x') + "end"},
    {"looks numeric", "12"},
    {"key 'with' \"quotes\"; --", "v"},
};

// The suffix keeps the kinds apart: "max" and "negative"-like names may occur in more than one
// table, and without "#i" and "#f" the float "max" would replace the int "max".
void SetAll(PrefsStore& store) {
  for (const auto& c : kInts) ASSERT_TRUE(store.SetInt(c.key + "#i", c.value)) << c.key;
  for (const auto& c : kFloats) ASSERT_TRUE(store.SetFloat(c.key + "#f", c.value)) << c.key;
  for (const auto& c : kStrings) ASSERT_TRUE(store.SetString(c.key + "#s", c.value)) << c.key;
}

// The fallbacks occur in none of the tables, so a lost row cannot pass for a stored one.
void ExpectAll(const PrefsStore& store) {
  for (const auto& c : kInts) EXPECT_EQ(store.GetInt(c.key + "#i", 12345), c.value) << c.key;
  for (const auto& c : kFloats) {
    // Compares bits because == treats -0.f and 0.f as equal: a lost sign would go unseen, while
    // 0x80000000 against 0 fails.
    EXPECT_EQ(engine::compat::bit_cast<std::uint32_t>(store.GetFloat(c.key + "#f", 12345.f)),
              engine::compat::bit_cast<std::uint32_t>(c.value))
        << c.key;
  }
  for (const auto& c : kStrings) EXPECT_EQ(store.GetString(c.key + "#s", "fallback"), c.value) << c.key;
}

TEST_F(PrefsStoreTest, ValuesOfEachKindRoundTripAndSurviveReopen) {
  {
    PrefsStore store(path_);
    SetAll(store);
    ExpectAll(store);
  }
  PrefsStore store(path_);
  ExpectAll(store);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(PrefsStoreTest, KeysOfAnotherKindGiveTheDefaultAndAreKeptBeforeTheyAreOverwritten) {
  PrefsStore store(path_);
  ASSERT_TRUE(store.SetInt("int", 5));
  ASSERT_TRUE(store.SetFloat("float", 1.5f));
  ASSERT_TRUE(store.SetFloat("negative", -7.75f));
  ASSERT_TRUE(store.SetString("string", "12"));
  // An empty optional means that this getter must return the default passed to it.
  struct Case {
    std::string key;
    std::optional<int> i;
    std::optional<float> f;
    std::optional<std::string> s;
  };
  // A float read as an int gives its integer part; every other mismatch gives the default.
  const Case cases[] = {
      {"missing", std::nullopt, std::nullopt, std::nullopt},
      {"int", 5, std::nullopt, std::nullopt},
      {"float", 1, 1.5f, std::nullopt},
      {"negative", -7, -7.75f, std::nullopt},
      {"string", std::nullopt, std::nullopt, "12"},
  };
  // The fraction is cut toward zero: -7.75 read as an int gives -7, where rounding down would give
  // -8. The defaults differ from the stored values, so the two outcomes cannot be confused.
  for (const Case& c : cases) {
    EXPECT_EQ(store.GetInt(c.key, -1), c.i.value_or(-1)) << c.key;
    EXPECT_EQ(store.GetFloat(c.key, -2.5f), c.f.value_or(-2.5f)) << c.key;
    EXPECT_EQ(store.GetString(c.key, "dflt"), c.s.value_or("dflt")) << c.key;
    EXPECT_EQ(store.Contains(c.key), c.key != "missing") << c.key;
  }
  EXPECT_EQ(store.GetInt("missing"), 0);
  EXPECT_EQ(store.GetFloat("missing"), 0.f);
  EXPECT_EQ(store.GetString("missing"), "");
  // Each key read as another kind is warned about once, naming it, however often it is read.
  EXPECT_EQ(store.GetInt("string", -1), -1);
  std::size_t warnings = 0;
  bool named = false;
  for (const auto& e : Log::Entries()) {
    if (e.level != LogLevel::Warning) continue;
    ++warnings;
    named = named || e.message.find("\"string\"") != std::string::npos;
  }
  EXPECT_EQ(warnings, 4u);  // int, float, negative and string, each read as another kind once
  EXPECT_TRUE(named);

  // A set with another kind replaces the value and its kind; the replaced value is kept under
  // "<key>.unreadable", and the first one kept there stays.
  ASSERT_TRUE(store.SetString("int", "now text"));
  EXPECT_EQ(store.GetInt("int", -1), -1);
  EXPECT_EQ(store.GetString("int"), "now text");
  EXPECT_EQ(store.GetInt("int.unreadable"), 5);
  // The second change of kind, from text to int, finds "int.unreadable" already holding 5. The
  // text must not displace it, so the oldest value survives.
  ASSERT_TRUE(store.SetInt("int", 9));
  EXPECT_EQ(store.GetInt("int.unreadable"), 5);
  ASSERT_TRUE(store.SetInt("string", 3));
  EXPECT_EQ(store.GetString("string.unreadable"), "12");
  // A set of the same kind keeps nothing aside.
  ASSERT_TRUE(store.SetInt("int", 10));
  ASSERT_TRUE(store.SetFloat("float", 2.5f));
  EXPECT_FALSE(store.Contains("float.unreadable"));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

// An empty std::string_view may carry no buffer at all; it is still an empty key or value, not a
// missing one.
TEST_F(PrefsStoreTest, EmptyViewsWithoutABufferAreEmptyKeysAndValues) {
  PrefsStore store(path_);
  // A default-constructed view has a null pointer and length 0. SQLite binds a null text pointer
  // as NULL, not as empty text, so the store has to tell the two apart.
  const std::string_view none;
  ASSERT_EQ(none.data(), nullptr);
  EXPECT_TRUE(store.SetString("blank", none));
  EXPECT_TRUE(store.Contains("blank"));
  EXPECT_EQ(store.GetString("blank", "fallback"), "");
  EXPECT_TRUE(store.SetInt(none, 4));
  // Written through the view without a buffer and read through one with a buffer: both must name
  // the same row. The removal below checks the opposite direction.
  EXPECT_EQ(store.GetInt("", -1), 4);
  EXPECT_EQ(store.GetInt(none, -1), 4);
  EXPECT_TRUE(store.Contains(none));
  EXPECT_TRUE(store.Remove(none));
  EXPECT_FALSE(store.Contains(""));
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(PrefsStoreTest, RemoveAndRemoveAllPersist) {
  {
    PrefsStore store(path_);
    ASSERT_TRUE(store.SetInt("a", 1));
    ASSERT_TRUE(store.SetString(kSqlText, "b"));
    ASSERT_TRUE(store.SetFloat("c", 3.f));
    ASSERT_TRUE(store.Remove(kSqlText));
    // Removing a key that does not exist counts as success.
    ASSERT_TRUE(store.Remove("never set"));
  }
  {
    PrefsStore store(path_);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_FALSE(store.Contains(kSqlText));
    EXPECT_EQ(store.GetString(kSqlText, "gone"), "gone");
    EXPECT_EQ(store.GetFloat("c"), 3.f);
    ASSERT_TRUE(store.RemoveAll());
    EXPECT_FALSE(store.Contains("a"));
    EXPECT_FALSE(store.Contains("c"));
  }
  // A third object shows that RemoveAll reached the file, and the write after it that the emptied
  // store still works.
  PrefsStore store(path_);
  EXPECT_FALSE(store.Contains("a"));
  EXPECT_FALSE(store.Contains("c"));
  EXPECT_TRUE(store.SetInt("after", 2));
  EXPECT_EQ(store.GetInt("after"), 2);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

// SQLite turns a bound NaN into NULL, which could not be read back as a float. The set is
// therefore refused before it touches the row, with one error that names the call and the key.
TEST_F(PrefsStoreTest, SetFloatRefusesNaNAndKeepsThePreviousValue) {
  PrefsStore store(path_);
  ASSERT_TRUE(store.SetFloat("f", 1.5f));
  EXPECT_FALSE(store.SetFloat("f", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ(store.GetFloat("f"), 1.5f);
  EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
  EXPECT_TRUE(Log::Contains("SetFloat(\"f\"): NaN cannot be stored"));
}

TEST_F(PrefsStoreTest, CheckpointLeavesEveryWriteInTheMainFile) {
  PrefsStore store(path_);
  ASSERT_TRUE(store.SetString("s", std::string(50000, 'q')));
  ASSERT_TRUE(store.SetInt("i", 77));
  // Guards the test itself: with nothing waiting in the -wal, the checkpoint would have nothing to
  // move and the checks below would prove little.
  ASSERT_GT(std::filesystem::file_size(path_ + "-wal"), 0u);
  ASSERT_TRUE(store.Checkpoint());
  EXPECT_EQ(std::filesystem::file_size(path_ + "-wal"), 0u);

  // The main file alone, as a power loss right now would leave it, holds both values.
  const std::string copy = dir_.File("copy.sqlite3");
  // Only the main file is copied, while the first store is still open, so the copy has no -wal
  // from which missing writes could be recovered.
  std::filesystem::copy_file(path_, copy);
  PrefsStore copied(copy);
  EXPECT_EQ(copied.GetInt("i"), 77);
  EXPECT_EQ(copied.GetString("s").size(), 50000u);
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST_F(PrefsStoreTest, OpenCreatesMissingDirectories) {
  const std::string nested = dir_.File("a/b/c/prefs.sqlite3");
  PrefsStore store(nested);
  EXPECT_TRUE(store.SetInt("x", 1));
  EXPECT_EQ(store.Path(), nested);
  EXPECT_TRUE(std::filesystem::exists(nested));
}

// A directory at the path is not a damaged store: the open has to throw and must not move it aside
// as it does with unreadable files.
TEST_F(PrefsStoreTest, PathThatCannotHoldAStoreThrowsAndIsLeftAlone) {
  std::filesystem::create_directory(path_);
  prefs_test::WriteFile(path_ + "/inside", "keep");
  PrefsStore store;
  EXPECT_THROW(store.Open(path_), PrefsError);
  EXPECT_FALSE(store.IsOpen());
  EXPECT_EQ(prefs_test::ReadFile(path_ + "/inside"), "keep");
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);  // nothing was moved aside

  // Here a parent of the path is a regular file, so the missing directories cannot be created.
  const std::string underFile = dir_.File("plain-file") + "/prefs.sqlite3";
  prefs_test::WriteFile(dir_.File("plain-file"), "x");
  EXPECT_THROW(store.Open(underFile), PrefsError);
}

TEST_F(PrefsStoreTest, SecondOpenerOfTheSameFileFailsUntilTheFirstCloses) {
  if (!test_process::AdvisoryLocksExclude(path_ + ".probe")) GTEST_SKIP() << "this file system grants every lock";
  PrefsStore first(path_);
  ASSERT_TRUE(first.SetInt("k", 1));
  PrefsStore second;
  // Uses try and catch because the message is checked too; ADD_FAILURE covers the case where
  // nothing is thrown.
  try {
    second.Open(path_, std::chrono::milliseconds(100));
    ADD_FAILURE() << "second open succeeded";
  } catch (const PrefsError& e) {
    EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("in use by another Brightfold process"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(first.GetInt("k"), 1);
  first.Close();
  // The object whose open failed is used again, which shows both that Close released the file and
  // that a failed open leaves the object usable.
  second.Open(path_, std::chrono::milliseconds(100));
  EXPECT_EQ(second.GetInt("k"), 1);
}

TEST_F(PrefsStoreTest, DefaultPathFollowsXdgDataHome) {
  struct Env {
    const char* name;
    std::optional<std::string> saved;
  };
  Env env[] = {{"XDG_DATA_HOME", {}}, {"HOME", {}}};
  for (Env& e : env) {
    // Copied into a string at once, because the pointer from getenv may become invalid when setenv
    // runs below.
    if (const char* v = std::getenv(e.name)) e.saved = v;
  }
  struct Case {
    std::optional<std::string> xdg;
    std::string expected;
  };
  // An unset, an empty and a relative XDG_DATA_HOME all fall back to the directory under HOME;
  // only an absolute path is used.
  const Case cases[] = {
      {"/data/xdg", "/data/xdg/brightfold/prefs.sqlite3"},
      {std::nullopt, "/home/player/.local/share/brightfold/prefs.sqlite3"},
      {"", "/home/player/.local/share/brightfold/prefs.sqlite3"},
      {"relative/dir", "/home/player/.local/share/brightfold/prefs.sqlite3"},
  };
  setenv("HOME", "/home/player", 1);
  for (const Case& c : cases) {
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(PrefsStore::DefaultPath(), c.expected) << c.xdg.value_or("(unset)");
  }
  // The environment belongs to the process, so later tests would inherit these values. The loop
  // above uses EXPECT, which does not return early, so this part is reached after a failed check
  // as well.
  for (const Env& e : env) {
    if (e.saved) {
      setenv(e.name, e.saved->c_str(), 1);
    } else {
      unsetenv(e.name);
    }
  }
}

TEST_F(PrefsStoreTest, PlayerPrefsWithoutStoreGivesDefaultsAndLogsOneErrorPerWrite) {
  // The shared store outlives single tests, so it is closed here in case an earlier one left it
  // open.
  Prefs::Close();
  ASSERT_FALSE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::GetInt("volume", 7), 7);
  EXPECT_EQ(Prefs::GetFloat("volume", 0.5f), 0.5f);
  EXPECT_EQ(Prefs::GetString("volume", "loud"), "loud");
  EXPECT_FALSE(Prefs::Contains("volume"));
  Prefs::Checkpoint();
  Prefs::Save();
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);

  // Lambdas without captures convert to plain function pointers; call is the start of the message
  // that each write must log.
  const struct {
    void (*write)();
    const char* call;
  } writes[] = {
      {[] { Prefs::SetInt("volume", 1); }, "SetInt(\"volume\")"},
      {[] { Prefs::SetFloat("volume", 1.f); }, "SetFloat(\"volume\")"},
      {[] { Prefs::SetString("volume", "x"); }, "SetString(\"volume\")"},
      {[] { Prefs::Remove("volume"); }, "Remove(\"volume\")"},
      {[] { Prefs::RemoveAll(); }, "RemoveAll()"},
  };
  for (const auto& w : writes) {
    Log::Clear();
    // The counter runs on across writes, so only its difference is checked.
    const std::uint64_t failed = Prefs::FailedWriteCount();
    w.write();
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u) << w.call;
    EXPECT_TRUE(Log::Contains(std::string(w.call) + ": no preference store is open")) << w.call;
    EXPECT_EQ(Prefs::FailedWriteCount(), failed + 1) << w.call << " is counted among the failed writes";
  }
  // The setters say so to their caller too.
  EXPECT_FALSE(Prefs::SetInt("volume", 1));
  EXPECT_FALSE(Prefs::SetString("volume", "x"));
}

TEST_F(PrefsStoreTest, PlayerPrefsForwardsToTheOpenStore) {
  Prefs::Open(path_);
  EXPECT_TRUE(Prefs::IsOpen());
  EXPECT_EQ(Prefs::Path(), path_);
  Prefs::SetInt("level", 4);
  Prefs::SetFloat("volume", 0.25f);
  Prefs::SetString("name", kSqlText);
  Prefs::Save();
  // The process-wide store holds the lock like any other opener.
  PrefsStore other;
  EXPECT_THROW(other.Open(path_, std::chrono::milliseconds(0)), PrefsError);
  Prefs::Close();
  EXPECT_FALSE(Prefs::IsOpen());
  // The file still holds 4, but once closed the static calls must give the default and not a
  // remembered value.
  EXPECT_EQ(Prefs::GetInt("level", -1), -1);

  Prefs::Open(path_);
  EXPECT_EQ(Prefs::GetInt("level"), 4);
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.25f);
  EXPECT_EQ(Prefs::GetString("name"), kSqlText);
  EXPECT_TRUE(Prefs::Contains("name"));
  Prefs::Remove("name");
  EXPECT_FALSE(Prefs::Contains("name"));
  Prefs::RemoveAll();
  EXPECT_FALSE(Prefs::Contains("level"));
  Prefs::Checkpoint();
  // Closed before the fixture goes away, so the shared store keeps no hold on a file in this
  // test's scratch directory.
  Prefs::Close();
  EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

}  // namespace
