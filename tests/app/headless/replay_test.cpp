// Record and replay as a user runs them: a bot run recorded with --record and played back with
// --replay on a fresh store leaves the same store and the same analytics events; a damaged file,
// one whose events were changed and one recorded on other content are each refused with a message
// that says which.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless/program.h"

namespace {

namespace fs = std::filesystem;

using namespace program_test;

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brightfold-replay-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string In(const std::string& name) const { return (dir_ / name).string(); }
  // A recorded bot run of one level.
  void Record() {
    const ProgramRun run = RunProgram("--headless --levels 1 --seed 11 --prefs " + In("a.sqlite3") + " --analytics " +
                                      In("a.jsonl") + " --record " + In("run.json"));
    ASSERT_EQ(run.status, 0) << run.output;
  }
  ProgramRun Play(const std::string& file, const std::string& store) {
    return RunProgram("--headless --replay " + file + " --prefs " + In(store) + " --analytics " + In(store + ".jsonl"));
  }
  fs::path dir_;
};

TEST_F(Replay, APlayedBackRunLeavesTheSameStoreAndTheSameAnalyticsEvents) {
  Record();
  const ProgramRun replay = Play(In("run.json"), "b.sqlite3");
  ASSERT_EQ(replay.status, 0) << replay.output;
  EXPECT_NE(replay.output.find("1 levels won"), std::string::npos) << replay.output;
  const auto recorded = Rows(dir_ / "a.sqlite3");
  EXPECT_EQ(Rows(dir_ / "b.sqlite3"), recorded);
  EXPECT_EQ(recorded.at("level"), "int:1");
  const std::regex stamp(R"("timestamp":"[^"]*")");
  const std::string events = std::regex_replace(ReadFile(dir_ / "a.jsonl"), stamp, "");
  EXPECT_NE(events.find("\"level_finish\""), std::string::npos);
  EXPECT_EQ(std::regex_replace(ReadFile(dir_ / "b.sqlite3.jsonl"), stamp, ""), events);
}

TEST_F(Replay, DamagedChangedAndForeignFilesAreRefusedSayingWhich) {
  Record();
  const std::string text = ReadFile(dir_ / "run.json");
  auto file = nlohmann::ordered_json::parse(text);
  std::ofstream(dir_ / "cut.json") << text.substr(0, text.size() / 2);
  auto changed = file;
  changed["events"][3][2] = changed["events"][3][2].get<double>() + 1.0;
  std::ofstream(dir_ / "changed.json") << changed.dump();
  auto foreign = file;
  foreign["content"] = "0123456789abcdef";
  std::ofstream(dir_ / "foreign.json") << foreign.dump();
  struct Case {
    const char* file;
    const char* says;
  };
  for (const Case& c : {Case{"cut.json", "is damaged: it is not a JSON object"},
                        Case{"changed.json", "is damaged: its events do not match their checksum"},
                        Case{"foreign.json", "was recorded on other content (version 0123456789abcdef"},
                        Case{"missing.json", "cannot be read"}}) {
    const ProgramRun run = Play(In(c.file), std::string("x-") + c.file + ".sqlite3");
    EXPECT_EQ(run.status, 1) << c.file << "\n" << run.output;
    EXPECT_NE(run.output.find(c.says), std::string::npos) << c.file << "\n" << run.output;
    EXPECT_EQ(ReadFile(dir_ / (std::string("x-") + c.file + ".sqlite3.jsonl")), "") << "nothing was played";
  }
}

}  // namespace
