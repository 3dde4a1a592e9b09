// The headless program on a disk that fills up: a small tmpfs in a mount namespace of the test's
// own (where the machine allows one). The run on the full disk plays on with its balance in
// memory, stops with a clear message and status 4 within a bounded time, and once space is free
// the next run finds every value the store had committed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/headless/program.h"

namespace {

namespace fs = std::filesystem;
using program_test::IntOr;
using program_test::ReadFile;
using program_test::Rows;

// Whether this process may make a private mount namespace with a tmpfs in it.
bool CanMountTmpfs(const fs::path& dir) {
  fs::create_directories(dir);
  const std::string probe = "unshare -rm sh -c 'mount -t tmpfs -o size=64k tmpfs " + dir.string() + "' 2>/dev/null";
  return std::system(probe.c_str()) == 0;
}

int StatusIn(const fs::path& file) {
  const std::string text = ReadFile(file);
  return text.empty() ? -1 : std::stoi(text);
}

TEST(FullDisk, TheRunStopsSayingSoAndTheNextOneKeepsEveryCommittedValue) {
  const program_test::ScratchDir dir("brightfold-full-disk");
  const fs::path disk = dir.path() / "disk";
  if (!CanMountTmpfs(disk)) GTEST_SKIP() << "no private mount namespace with a tmpfs here (unshare -rm)";
  const std::string p = program_test::Program(), d = disk.string(), o = dir.path().string();
  const std::string run = "\"" + p + "\" --headless --prefs " + d + "/p.sqlite3 --analytics " + d + "/a.jsonl ";
  std::ofstream(o + "/script.sh") << "mount -t tmpfs -o size=4m tmpfs " << d << " || exit 90\n"
      << run << "--seconds 30 --seed 1 >" << o << "/run1.txt 2>&1; echo $? >" << o << "/status1\n"
      << "mkdir " << o << "/after1 && cp " << d << "/p.sqlite3* " << o << "/after1/\n"
      << "dd if=/dev/zero of=" << d << "/filler bs=4096 2>/dev/null\n"
      << run << "--levels 3 --seed 2 >" << o << "/run2.txt 2>&1; echo $? >" << o << "/status2\n"
      << "mkdir " << o << "/after2 && cp " << d << "/p.sqlite3* " << o << "/after2/\n"
      << "rm -f " << d << "/filler\n"
      << run << "--frames 1 --seed 3 >" << o << "/run3.txt 2>&1; echo $? >" << o << "/status3\n"
      << "mkdir " << o << "/after3 && cp " << d << "/p.sqlite3* " << o << "/after3/\n";
  ASSERT_EQ(std::system(("unshare -rm sh " + o + "/script.sh").c_str()), 0);

  ASSERT_EQ(StatusIn(dir.path() / "status1"), 0) << ReadFile(dir.path() / "run1.txt");
  const std::string run2 = ReadFile(dir.path() / "run2.txt");
  EXPECT_EQ(StatusIn(dir.path() / "status2"), 4) << run2;
  EXPECT_NE(run2.find("progress is not being saved"), std::string::npos) << run2;
  EXPECT_TRUE(std::regex_search(run2, std::regex(R"(stopped after 1\d\d writes in a row to the preference store)")))
      << run2;
  // Bounded: it stops within minutes of play, not after the day of play it is allowed.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run2, m, std::regex(R"(done after (\d+) frames)"))) << run2;
  EXPECT_LT(std::stoll(m[1]), 60LL * 60 * 10) << run2;
  // The run earned and paid with its balance in memory while the full disk took none of it.
  ASSERT_TRUE(std::regex_search(run2, m, std::regex(R"((\d+) places bought, (\d+) coins earned)"))) << run2;
  EXPECT_GT(std::stoi(m[1]), 0) << run2;
  EXPECT_GT(std::stoi(m[2]), 0) << run2;
  const auto before = Rows(dir.path() / "after1" / "p.sqlite3");
  const auto committed = Rows(dir.path() / "after2" / "p.sqlite3");
  ASSERT_FALSE(committed.empty());
  EXPECT_EQ(IntOr(committed, "coins", -1), IntOr(before, "coins", -1)) << "the full disk took a write";

  // With space again the store opens as it was left: nothing committed is lost.
  const std::string run3 = ReadFile(dir.path() / "run3.txt");
  EXPECT_EQ(StatusIn(dir.path() / "status3"), 0) << run3;
  EXPECT_EQ(run3.find("unreadable"), std::string::npos) << run3;
  const auto after = Rows(dir.path() / "after3" / "p.sqlite3");
  for (const char* key : {"level", "coins", "sh", "sd"})
    EXPECT_EQ(program_test::ValueOf(after, key), program_test::ValueOf(committed, key)) << key;
}

}  // namespace
