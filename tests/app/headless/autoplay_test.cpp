// `brightfold-headless --headless --autoplay` as a user runs it: it wins the project's levels from
// an empty store and writes their figures (their time and pacing within their targets), the same seed gives the same store and the same
// analytics events, a level the bot cannot win stops the run with a message naming it, and the
// run killed at thirty moments loses no progress.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/headless/program.h"
#include "support/child_process.h"

namespace {

namespace fs = std::filesystem;

using namespace program_test;

class Autoplay : public ::testing::Test {
 protected:
  std::string In(const char* name) const { return scratch_.In(name); }
  ScratchDir scratch_{"brightfold-autoplay"};
  const fs::path& dir_ = scratch_.path();
};

TEST_F(Autoplay, WinsTheProjectsLevelsAndTheirLoopFromAnEmptyStoreEachInItsTimeBandAndPace) {
  const ProgramRun run = RunProgram("--headless --autoplay --levels 14 --seed 1 --prefs " + In("p.sqlite3") +
                                    " --analytics " + In("p.jsonl") + " --summary-json " + In("summary.json"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("14 levels won, the bot stops"), std::string::npos) << run.output;
  const auto summary = nlohmann::json::parse(ReadFile(dir_ / "summary.json"));
  ASSERT_EQ(summary["levels"].size(), 14u) << summary.dump(2);
  // Twelve templates, then the loop from the seventh; three to six minutes of play each.
  const char* templates[] = {"level1", "level2", "level3",  "level4",  "level5", "level6", "level7",
                             "level8", "level9", "level10", "level11", "level12", "level7", "level8"};
  for (int i = 0; i < 14; ++i) {
    const auto& level = summary["levels"][static_cast<std::size_t>(i)];
    EXPECT_EQ(level["number"], i + 1);
    EXPECT_EQ(level["template"], templates[i]);
    EXPECT_TRUE(level["won"].get<bool>());
    EXPECT_GE(level["seconds"].get<double>(), 180.0) << "level " << i + 1;
    EXPECT_LE(level["seconds"].get<double>(), 360.0) << "level " << i + 1;
    EXPECT_GT(level["coinsEarned"].get<long long>(), 0);
    EXPECT_GE(level["placesBought"].get<int>(), 2) << "at least a charger and the finish";
    EXPECT_GE(level["coinsSpent"].get<long long>(), level["placesBought"].get<int>());
  }
  // The pacing of every level: something to buy at least every minute and typically every half
  // minute from the level's start to its win, and income that grows as the player buys. The first
  // level, the tutorial, asks for fewer purchases and no growth.
  struct Pacing {
    int level;
    int purchases;  // at least
    double growth;  // incomeGrowth at least; 0: not asked
  };
  std::vector<Pacing> pacing{{1, 4, 0.0}};
  for (int n = 2; n <= 14; ++n) pacing.push_back({n, 6, 1.5});
  for (const Pacing& row : pacing) {
    const auto& level = summary["levels"][static_cast<std::size_t>(row.level - 1)];
    SCOPED_TRACE("level " + std::to_string(row.level) + ": " + level.dump());
    EXPECT_GE(level["purchases"].get<int>(), row.purchases);
    EXPECT_EQ(level["purchases"].get<int>(), level["placesBought"].get<int>() + level["upgradesBought"].get<int>());
    EXPECT_EQ(level["bought"].size(), level["purchases"].get<std::size_t>());
    EXPECT_GT(level["medianGapSeconds"].get<double>(), 0.0);
    EXPECT_LE(level["medianGapSeconds"].get<double>(), 30.0);
    EXPECT_LE(level["longestGapSeconds"].get<double>(), 60.0);
    EXPECT_LE(level["medianGapSeconds"].get<double>(), level["longestGapSeconds"].get<double>());
    ASSERT_TRUE(level["incomeGrowth"].is_number());
    if (row.growth > 0) EXPECT_GE(level["incomeGrowth"].get<double>(), row.growth);
  }
  EXPECT_NE(run.output.find("pacing of level 14: "), std::string::npos);
  EXPECT_EQ(summary["levelsWon"], 14);
  EXPECT_GT(summary["simulatedSecondsPerWallSecond"].get<double>(), 0.0);
  EXPECT_FALSE(summary["stuck"].get<bool>());
  EXPECT_EQ(IntOr(Rows(dir_ / "p.sqlite3"), "level", -1), 14);
  // One progress line every 10 s of play while a level runs, one line per finished level.
  EXPECT_NE(run.output.find("level 1: 10.0 s in, "), std::string::npos);
  EXPECT_NE(run.output.find("arrived at the finish of level 14: "), std::string::npos);
  EXPECT_NE(run.output.find(", 0 errors logged"), std::string::npos) << run.output;
}

TEST_F(Autoplay, TheSameSeedGivesTheSameStoreAndTheSameAnalyticsEvents) {
  // The transcript without the line that names the store and the measured speed.
  auto played = [](const std::string& output) {
    return std::regex_replace(output, std::regex(".*(, prefs /| of play per second).*\n"), "");
  };
  std::string transcript;
  for (const char* name : {"a", "b"}) {
    const std::string n(name);
    const ProgramRun run = RunProgram("--headless --levels 2 --seed 5 --prefs " + In((n + ".sqlite3").c_str()) +
                                      " --analytics " + In((n + ".jsonl").c_str()));
    ASSERT_EQ(run.status, 0);
    if (transcript.empty()) transcript = played(run.output);
    else EXPECT_EQ(played(run.output), transcript);
  }
  EXPECT_EQ(Rows(dir_ / "a.sqlite3"), Rows(dir_ / "b.sqlite3"));
  const std::regex stamp(R"("timestamp":"[^"]*")");
  const std::string a = std::regex_replace(ReadFile(dir_ / "a.jsonl"), stamp, "");
  const std::string b = std::regex_replace(ReadFile(dir_ / "b.jsonl"), stamp, "");
  EXPECT_FALSE(a.empty());
  EXPECT_NE(a.find("\"production_purchased\""), std::string::npos);
  EXPECT_EQ(a, b);
  // Other seeds play other games: from the third level on, where several piles are equally full,
  // the bot's choices between them follow the seed.
  auto fourLevels = [&](const char* seed, const char* name) {
    const ProgramRun run = RunProgram(std::string("--headless --levels 4 --seed ") + seed + " --prefs " + In(name) +
                                      " --analytics " + In("c.jsonl"));
    EXPECT_EQ(run.status, 0);
    return played(run.output);
  };
  EXPECT_NE(fourLevels("5", "c.sqlite3"), fourLevels("6", "d.sqlite3"));
}

// A level without a producer: the coins at hand buy the charger, then nothing more is earned.
TEST_F(Autoplay, ALevelThatCannotBeWonStopsTheRunWithAMessageNamingIt) {
  const fs::path content = dir_ / "content";
  fs::copy(BRIGHTFOLD_CONTENT_DIR, content, fs::copy_options::recursive);
  auto settings = nlohmann::ordered_json::parse(ReadFile(content / "settings/game.asset.json"));
  settings["fields"]["levelSettings"]["levels"] = {"level1"};
  settings["fields"]["levelSettings"]["loopLevelsFromLevel"] = 1;
  std::ofstream(content / "settings/game.asset.json") << settings.dump(2);
  auto level = nlohmann::ordered_json::parse(ReadFile(content / "levels/level1.template.json"));
  auto& children = level["children"];
  int finishPrice = -1;
  for (const auto& child : children)
    if (child["name"] == "FinishPlot")
      for (const auto& o : child["overrides"])
        if (o["type"] == "PurchasablePlace") finishPrice = o["fields"]["price"].get<int>();
  ASSERT_GT(finishPrice, 0) << "level 1 has a FinishPlot with a price";
  for (auto it = children.begin(); it != children.end(); ++it)
    if ((*it)["name"] == "SolarProducer") {
      children.erase(it);
      break;
    }
  std::ofstream(content / "levels/level1.template.json") << level.dump(2);

  const ProgramRun run = RunProgram("--headless --levels 1 --content " + content.string() + " --prefs " + In("s.sqlite3") +
                             " --analytics " + In("s.jsonl") + " --summary-json " + In("s.json"));
  EXPECT_EQ(run.status, 3) << run.output;
  EXPECT_NE(run.output.find("the play bot made no progress on level 1 (template level1)"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("FinishPlot owes " + std::to_string(finishPrice)), std::string::npos) << run.output;
  const auto summary = nlohmann::json::parse(ReadFile(dir_ / "s.json"));
  EXPECT_TRUE(summary["stuck"].get<bool>());
}

// A wall across the way from the start to the coins: the bot walks round it instead of pushing
// against it until it gives up.
TEST_F(Autoplay, AWallAcrossTheWayIsWalkedRound) {
  const fs::path content = dir_ / "content";
  fs::copy(BRIGHTFOLD_CONTENT_DIR, content, fs::copy_options::recursive);
  auto level = nlohmann::ordered_json::parse(ReadFile(content / "levels/level1.template.json"));
  // Square to the line from the spawn point (0, 0) to the coin stack (3, 2), halfway along it.
  level["children"].push_back({{"name", "Wall"},
                               {"transform", {{"position", {1.5, 0, 1}}, {"rotation", {0, 56.3, 0}}}},
                               {"components", {{{"type", "BoxCollider"}, {"fields", {{"center", {0, 1, 0}}, {"size", {5, 2, 0.4}}}}}}}});
  std::ofstream(content / "levels/level1.template.json") << level.dump(2);
  const ProgramRun run = RunProgram("--headless --levels 1 --content " + content.string() + " --prefs " + In("w.sqlite3") +
                                    " --analytics " + In("w.jsonl"));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("1 levels won, the bot stops"), std::string::npos) << run.output;
}

// Killed (SIGKILL) at thirty moments of its own running time on one store and started again each
// time: the store opens, and the level counter, the places bought on the level and the carrying
// capacity level never go backwards; in the end the levels are won.
TEST_F(Autoplay, KilledThirtyTimesItLosesNoProgressAndWinsTheLevelsInTheEnd) {
  const std::string store = In("k.sqlite3"), analytics = In("k.jsonl");
  std::mt19937 random(424242);
  std::uniform_int_distribution<int> cpuMs(15, 200);
  int level = 0, bought = 0, capacity = 0, won = 0;
  for (int kill = 0; kill < 30; ++kill) {
    const std::string seed = std::to_string(kill + 1);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::freopen("/dev/null", "w", stdout);
      execl(Program().c_str(), Program().c_str(), "--headless", "--autoplay", "--levels", "1000", "--seed", seed.c_str(),
            "--prefs", store.c_str(), "--analytics", analytics.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    test_process::KillAfterCpuTime(pid, std::chrono::milliseconds(cpuMs(random)), status);
    ASSERT_TRUE(WIFSIGNALED(status)) << "run " << kill << " ended by itself";
    if (!fs::exists(store)) continue;  // killed before the store was made (a slow start)
    const auto rows = Rows(store);
    const int nowLevel = IntOr(rows, "level", 0), nowCapacity = IntOr(rows, "pci", 0);
    int nowBought = 0;
    const std::string records = ValueOf(rows, "sd");
    for (std::size_t at = records.find(R"(\"p\":true)"); at != std::string::npos; at = records.find(R"(\"p\":true)", at + 1))
      ++nowBought;
    EXPECT_GE(nowLevel, level) << "after kill " << kill;
    if (nowLevel == level) {
      EXPECT_GE(nowBought, bought) << "after kill " << kill << " on level " << nowLevel;
    }
    EXPECT_GE(nowCapacity, capacity) << "after kill " << kill;
    level = nowLevel;
    bought = nowBought;
    capacity = nowCapacity;
    won = IntOr(rows, "inclevel", 0);  // a win not yet followed by its reset counts at the next start
  }
  const ProgramRun last = RunProgram("--headless --levels 4 --seed 7 --prefs " + store + " --analytics " + analytics);
  ASSERT_EQ(last.status, 0) << last.output;
  EXPECT_EQ(IntOr(Rows(store), "level", 0), level + won + 4) << "four more levels won from where the kills left it";
}

}  // namespace
