// The program as a user runs it: `brightfold-headless --headless` plays the game with its scripted
// joystick, passes levels, and two runs with the same seed leave the same store behind.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "app/headless/program.h"

namespace {

namespace fs = std::filesystem;

using namespace program_test;

class HeadlessGame : public ::testing::Test {
 protected:
  ScratchDir scratch_{"brightfold-headless-game"};
  const fs::path& dir_ = scratch_.path();
};

// Eight minutes of play earn two levels from an empty store: coins picked up and paid out by charged
// cars buy the plots, the last of which is the finish.
TEST_F(HeadlessGame, EightMinutesEarnTwoLevelsAndTheSameSeedLeavesTheSameStore) {
  const fs::path a = dir_ / "a.sqlite3", b = dir_ / "b.sqlite3";
  const ProgramRun first = RunProgram("--headless --seconds 480 --seed 1 --prefs " + a.string() + " --analytics " +
                                       (dir_ / "a.jsonl").string());
  ASSERT_EQ(first.status, 0) << first.output;
  const ProgramRun second = RunProgram("--headless --seconds 480 --seed 1 --prefs " + b.string() + " --analytics " +
                                        (dir_ / "b.jsonl").string());
  ASSERT_EQ(second.status, 0) << second.output;

  // A line per phase: the first reset on level 1, then starts, purchases, wins, arrivals and
  // later resets.
  EXPECT_NE(first.output.find("reset: level 1, template 0"), std::string::npos) << first.output;
  for (const char* phase : {"game started", "bought vehicle_charger_station", "bought Finish", "won level 1",
                            "arrived at the finish", "reset: level 2, template 1", "won level 2",
                            "reset: level 3, template 2"})
    EXPECT_NE(first.output.find(phase), std::string::npos) << phase << "\n" << first.output;
  // The earnings line: places bought and coins earned in play, none given.
  const std::size_t summary = first.output.find("levels won");
  ASSERT_NE(summary, std::string::npos) << first.output;
  const std::string counts = first.output.substr(summary);
  int bought = 0;
  long long earned = 0;
  ASSERT_EQ(std::sscanf(counts.c_str(), "levels won, %*d arrivals, %d places bought, %lld coins earned", &bought, &earned), 2)
      << counts;
  EXPECT_GE(bought, 4);
  EXPECT_GT(earned, 20);
  EXPECT_NE(first.output.find(" 0 errors logged"), std::string::npos) << first.output;
  // The same lines but for the one that names the store (log lines such as the haptics' may come
  // before it) and the measured speed.
  auto played = [](const std::string& output) {
    std::string out;
    std::size_t at = 0;
    while (at < output.size()) {
      const std::size_t end = output.find('\n', at);
      const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
      if (line.find(" of play per second") == std::string::npos && line.find("brightfold headless: game,") == std::string::npos)
        out += line;
      at = end == std::string::npos ? output.size() : end + 1;
    }
    return out;
  };
  EXPECT_NE(first.output.find(" of play per second"), std::string::npos) << first.output;
  EXPECT_EQ(played(first.output), played(second.output));

  const auto rowsA = Rows(a), rowsB = Rows(b);
  ASSERT_TRUE(rowsA.count("level")) << "the level counter is stored";
  EXPECT_GE(std::stoi(rowsA.at("level").substr(rowsA.at("level").find(':') + 1)), 2) << "at least two levels passed";
  EXPECT_EQ(rowsA, rowsB);
}

TEST_F(HeadlessGame, TheNextRunGoesOnFromTheStoredLevel) {
  const fs::path p = dir_ / "p.sqlite3";
  const std::string analytics = " --analytics " + (dir_ / "p.jsonl").string();
  ASSERT_EQ(RunProgram("--headless --seconds 240 --prefs " + p.string() + analytics).status, 0);
  const int stored = std::stoi(Rows(p).at("level").substr(4));
  const ProgramRun next = RunProgram("--headless --frames 2 --prefs " + p.string() + analytics);
  ASSERT_EQ(next.status, 0) << next.output;
  EXPECT_NE(next.output.find("reset: level " + std::to_string(stored + 1) + ","), std::string::npos) << next.output;
}

}  // namespace
