// Record and replay as a user runs them: a bot run recorded with --record and played back with
// --replay on a fresh store leaves the same store and the same analytics events; a damaged file,
// one whose events were changed and one recorded on other content are each refused with a message
// that says which, by the headless program and by the windowed one alike, as is a recording that
// could not be written.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/headless/program.h"
#include "replay/replay.h"

namespace {

using namespace program_test;

class Replay : public ::testing::Test {
 protected:
  // A recorded bot run of one level.
  void Record() {
    const ProgramRun run = RunProgram("--headless --levels 1 --seed 11 --prefs " + dir_.In("a.sqlite3") +
                                      " --analytics " + dir_.In("a.jsonl") + " --record " + dir_.In("run.json"));
    ASSERT_EQ(run.status, 0) << run.output;
  }
  ProgramRun Play(const std::string& file, const std::string& store, const std::string& program = Program()) {
    const std::string headless = program == Program() ? "--headless " : "";
    return RunProgram(headless + "--replay " + file + " --prefs " + dir_.In(store) + " --analytics " +
                          dir_.In(store + ".jsonl"),
                      program);
  }
  ScratchDir dir_{"brightfold-replay"};
};

TEST_F(Replay, APlayedBackRunLeavesTheSameStoreAndTheSameAnalyticsEvents) {
  Record();
  const ProgramRun replay = Play(dir_.In("run.json"), "b.sqlite3");
  ASSERT_EQ(replay.status, 0) << replay.output;
  EXPECT_NE(replay.output.find("1 levels won"), std::string::npos) << replay.output;
  const auto recorded = Rows(dir_.path() / "a.sqlite3");
  EXPECT_EQ(Rows(dir_.path() / "b.sqlite3"), recorded);
  EXPECT_EQ(recorded.at("level"), "int:1");
  const std::string events = EventsWithoutTimestamps(dir_.path() / "a.jsonl");
  EXPECT_NE(events.find("\"level_finish\""), std::string::npos);
  EXPECT_EQ(EventsWithoutTimestamps(dir_.path() / "b.sqlite3.jsonl"), events);
}

TEST_F(Replay, DamagedChangedAndForeignFilesAreRefusedSayingWhich) {
  Record();
  const std::string text = ReadFile(dir_.path() / "run.json");
  auto file = nlohmann::ordered_json::parse(text);
  std::ofstream(dir_.path() / "cut.json") << text.substr(0, text.size() / 2);
  auto changed = file;
  changed["events"][3][2] = changed["events"][3][2].get<double>() + 1.0;
  std::ofstream(dir_.path() / "changed.json") << changed.dump();
  // Recorded on other content: a whole recording (its checksum covers the content version too).
  app::Replay foreign;
  std::string error;
  ASSERT_TRUE(app::ReadReplay(dir_.In("run.json"), foreign, error)) << error;
  foreign.contentVersion = "0123456789abcdef";
  ASSERT_TRUE(app::WriteReplay(dir_.In("foreign.json"), foreign, error)) << error;
  auto badScreen = file;
  badScreen["screen"] = {1080};
  std::ofstream(dir_.path() / "screen.json") << badScreen.dump();
  struct Case {
    const char* file;
    const char* says;
  };
  // The windowed program refuses a file before it looks for a display: the same messages with or
  // without one.
  std::vector<std::string> programs = {Program()};
#if defined(BRIGHTFOLD_WINDOW_PROGRAM)
  programs.push_back(WindowProgram());
#endif
  for (const std::string& program : programs)
    for (const Case& c : {Case{"cut.json", "is damaged: it is not a JSON object"},
                          Case{"changed.json", "is damaged: its header or events do not match their checksum"},
                          Case{"foreign.json", "was recorded on other content (version 0123456789abcdef"},
                          Case{"screen.json", "is damaged: its screen size is not a width and a height"},
                          Case{"missing.json", "cannot be read"}}) {
      const std::string store = std::string("x-") + c.file + ".sqlite3";
      const ProgramRun run = Play(dir_.In(c.file), store, program);
      EXPECT_EQ(run.status, 1) << program << " " << c.file << "\n" << run.output;
      EXPECT_NE(run.output.find(c.says), std::string::npos) << program << " " << c.file << "\n" << run.output;
      EXPECT_EQ(ReadFile(dir_.path() / (store + ".jsonl")), "") << "nothing was played";
    }
}

TEST_F(Replay, ARecordingThatCannotBeWrittenIsRefusedBeforeAnythingPlays) {
  std::vector<std::string> runs = {Program() + " --headless"};
#if defined(BRIGHTFOLD_WINDOW_PROGRAM)
  runs.push_back(WindowProgram());
#endif
  for (const std::string& run : runs) {
    const ProgramRun r = RunProgram("--record " + dir_.In("no/such/dir/run.json") + " --prefs " + dir_.In("w.sqlite3") +
                                        " --analytics " + dir_.In("w.jsonl"),
                                    run);
    EXPECT_EQ(r.status, 2) << run << "\n" << r.output;
    EXPECT_NE(r.output.find("--record wants a file in an existing folder, and '" + dir_.In("no/such/dir") + "' does not exist"),
              std::string::npos)
        << run << "\n" << r.output;
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "w.jsonl")) << "nothing was made";
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "w.sqlite3")) << "nothing was made";
  }
}

}  // namespace
