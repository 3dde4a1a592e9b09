// The level cycle on a small headless world: level selection and looping, the reset phases in
// their order, starting, winning, finishing, advancing (also across a restart), and the mends:
// the old level stops at once, a failing phase handler does not stop the reset, bad content and
// bad stored counters are clamped instead of crashing.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/extensions/prefs_x.h"
#include "game/level/flow_world.h"
#include "game/settings/prefs_keys.h"

namespace {

using Brightfold::GameManager;
using Brightfold::LevelsManager;
using Brightfold::PrefsKeys;
using Corvo::Events;
using flow_test::EventRecorder;
using flow_test::FlowWorld;

const std::vector<std::string> kResetPhases = {"BeforeDataReinitializationReset", "BeforeGenerationReset", "Generation",
                                               "AfterGenerationPreReset", "AfterGenerationReset",
                                               "AfterGenerationPostReset"};
const std::vector<std::string> kAdvancingResetPhases = {
    "BeforeDataReinitializationReset", "RequestLevelIncrease", "BeforeGenerationReset", "Generation",
    "AfterGenerationPreReset",         "AfterGenerationReset", "AfterGenerationPostReset"};

struct SelectionRow {
  int level;
  int templateIndex;
  int loops;
};

void ExpectSelection(const std::vector<SelectionRow>& rows) {
  for (const SelectionRow& row : rows) {
    engine::Prefs::SetInt(PrefsKeys::Level, row.level - 1);
    EXPECT_EQ(LevelsManager::GetLevel(), row.level);
    EXPECT_EQ(LevelsManager::GetLevelIndex(), row.templateIndex) << "level " << row.level;
    EXPECT_EQ(LevelsManager::GetLevelLoops(), row.loops) << "level " << row.level;
  }
}

TEST(LevelSelection, TenLevelsLoopingFromThree) {
  FlowWorld world({.levels = 10, .loopFrom = 3});
  ASSERT_TRUE(world.loaded()) << world.errors();
  world.Start();
  EXPECT_EQ(LevelsManager::GetLevelsCount(), 10);
  EXPECT_EQ(LevelsManager::LoopedLevelIndexes(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
  ExpectSelection({{1, 0, 1}, {2, 1, 1}, {10, 9, 1}, {11, 2, 2}, {12, 3, 2}, {18, 9, 2}, {19, 2, 3},
                          {26, 9, 3}, {27, 2, 4}, {1000, 2 + (1000 - 3) % 8, 1 + (1000 - 3) / 8}});
}

TEST(LevelSelection, TenLevelsLoopingFromTheLastPlayItForever) {
  FlowWorld world({.levels = 10, .loopFrom = 10});
  ASSERT_TRUE(world.loaded()) << world.errors();
  world.Start();
  ExpectSelection({{9, 8, 1}, {10, 9, 1}, {11, 9, 2}, {12, 9, 3}, {500, 9, 491}});
}

// The rules on plain numbers, including authored values outside their range, which the running
// game clamps (validate rejects such content, see LevelContentRules).
TEST(LevelSelection, RulesOnPlainNumbersClampBadValues) {
  struct Row {
    int level, count, loopFrom, index, loops;
  };
  const Row rows[] = {
      {11, 10, 3, 2, 2},   {19, 10, 3, 2, 3},  {11, 10, 10, 9, 2},  // the two examples
      {11, 10, 0, 0, 2},   {11, 10, -5, 0, 2},                      // below 1: loops from level 1
      {11, 10, 11, 9, 2},  {12, 10, 99, 9, 3},                      // above the count: from the last
      {1, 0, 1, -1, 1},    {7, 0, 3, -1, 1},                        // no levels at all
      {0, 10, 3, 0, 1},    {-4, 10, 3, 0, 1},                       // level numbers below 1
  };
  for (const Row& r : rows) {
    EXPECT_EQ(LevelsManager::LevelIndexFor(r.level, r.count, r.loopFrom), r.index)
        << "level " << r.level << " of " << r.count << " looping from " << r.loopFrom;
    EXPECT_EQ(LevelsManager::LevelLoopsFor(r.level, r.count, r.loopFrom), r.loops)
        << "level " << r.level << " of " << r.count << " looping from " << r.loopFrom;
  }
}

class LevelCycle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.loaded()) << world.errors();
    world.Start();
  }
  std::string LevelName() const { return world.LevelObject() ? world.LevelObject()->name() : "(none)"; }

  FlowWorld world{{.levels = 3, .loopFrom = 2}};
};

TEST_F(LevelCycle, FirstResetOnAnEmptyStoreRunsThePhasesInOrderAndGeneratesLevelOne) {
  world.Reset();
  EXPECT_EQ(EventRecorder::events, kResetPhases);
  EXPECT_EQ(LevelsManager::GetLevel(), 1);
  EXPECT_EQ(LevelName(), "Level0");
  EXPECT_FALSE(engine::Prefs::Contains(PrefsKeys::Level));
  EXPECT_FALSE(GameManager::IsGameStarted());
  EXPECT_FALSE(GameManager::IsGameSucceed());
  ASSERT_NE(world.Probe(), nullptr);
  world.Step();
  EXPECT_EQ(world.Probe()->noDataCount, 1);  // restored on its first frame: nothing stored
  EXPECT_TRUE(engine::Log::Entries().empty()) << engine::Log::Entries().front().message;
}

TEST_F(LevelCycle, TheFirstPressStartsOnceAndTheFirstUnlockWinsOnce) {
  world.Reset();
  world.Step();
  Events::PointerDown.Call();
  Events::PointerDown.Call();
  EXPECT_EQ(EventRecorder::Count("GameStarted"), 1);
  EXPECT_TRUE(GameManager::IsGameStarted());

  world.UnlockFinish();
  EXPECT_EQ(EventRecorder::Count("PlayerUnlockedFinish"), 1);
  EXPECT_EQ(EventRecorder::Count("GameSucceed"), 1);
  EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::LevelIncrease), 1);  // stored at once
  EXPECT_NE(Brightfold::LevelFinish::GetInstance(), nullptr);
  Events::PlayerUnlockedFinish.Call();
  EXPECT_EQ(EventRecorder::Count("GameSucceed"), 1);
}

TEST_F(LevelCycle, APressAfterAWinStillStartsTheGame) {
  world.Reset();
  world.UnlockFinish();
  EXPECT_TRUE(GameManager::IsGameSucceed());
  EXPECT_FALSE(GameManager::IsGameStarted());
  Events::PointerDown.Call();
  EXPECT_EQ(EventRecorder::Count("GameStarted"), 1);
}

TEST_F(LevelCycle, ReachingTheFinishAsksForTheSplashOnlyOnce) {
  world.Reset();
  Events::RequestReset.Call();  // no ResetAvailable before it: nothing
  EXPECT_EQ(EventRecorder::Count("RequestSplash"), 0);
  world.UnlockFinish();
  EventRecorder::events.clear();
  Events::PlayerReachedFinish.Call();
  // RequestSplash is raised from inside the handling of RequestReset: the game manager, a newer
  // subscriber than the recorder, handles RequestReset first.
  EXPECT_EQ(EventRecorder::events, (std::vector<std::string>{"ResetAvailable", "RequestSplash", "RequestReset"}));
  EXPECT_FALSE(GameManager::IsResetAvailable());
  Events::RequestReset.Call();
  EXPECT_EQ(EventRecorder::Count("RequestSplash"), 1);
}

TEST_F(LevelCycle, TheResetAfterAWinAdvancesErasesTheRecordsAndGeneratesTheNextLevel) {
  world.Reset();
  world.Step();
  Events::RequestSave.Call();
  ASSERT_EQ(engine::Prefs::GetString(PrefsKeys::SaveHashes), R"({"list":[".0"]})");
  engine::Prefs::SetInt(PrefsKeys::Coins, 120);
  world.UnlockFinish();
  Events::PlayerReachedFinish.Call();
  EventRecorder::events.clear();

  world.Reset();  // what the splash raises once it covers the screen
  EXPECT_EQ(EventRecorder::events, kAdvancingResetPhases);
  EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::Level), 1);
  EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::LevelIncrease, -1), 0);
  EXPECT_EQ(engine::Prefs::GetString(PrefsKeys::SaveHashes), R"({"list":[]})");
  EXPECT_EQ(engine::Prefs::GetString(PrefsKeys::SaveData), R"({"list":[]})");
  EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::Coins), 120);
  EXPECT_EQ(LevelName(), "Level1");
  EXPECT_FALSE(GameManager::IsGameSucceed());
  world.Step();
  EXPECT_EQ(world.Probe()->noDataCount, 1);

  // Past the last level play loops from level 2: level 4 plays the second template again.
  for (int level = 3; level <= 4; ++level) {
    world.UnlockFinish();
    world.Reset();
  }
  EXPECT_EQ(LevelsManager::GetLevel(), 4);
  EXPECT_EQ(LevelName(), "Level1");
}

TEST_F(LevelCycle, ClosingAfterAWinAndBeforeTheResetAdvancesAtTheFirstResetOfTheNextRun) {
  world.Reset();
  world.Step();
  Events::RequestSave.Call();
  world.UnlockFinish();
  ASSERT_EQ(engine::Prefs::GetInt(PrefsKeys::LevelIncrease), 1);

  world.Stop();  // the process ends before the splash ran the reset
  world.Start();
  EXPECT_FALSE(GameManager::IsGameSucceed());  // flags are not stored
  world.Reset();
  EXPECT_EQ(EventRecorder::events, kAdvancingResetPhases);
  EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::Level), 1);
  EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::LevelIncrease, -1), 0);
  EXPECT_EQ(engine::Prefs::GetString(PrefsKeys::SaveHashes), R"({"list":[]})");
  EXPECT_EQ(LevelName(), "Level1");
  world.Step();
  EXPECT_EQ(world.Probe()->noDataCount, 1);  // the old level's record is not handed to the new one
}

TEST_F(LevelCycle, TheOldLevelStopsAtOnceAndIsGoneAtTheEndOfTheFrame) {
  world.Reset();
  world.Step();
  engine::SceneObject* old = world.LevelObject();
  engine::Ref<engine::SceneObject> oldRef(old);
  flow_test::FrameProbe::calls.clear();

  world.Reset();
  ASSERT_TRUE(oldRef);  // still alive until the end of the frame...
  EXPECT_FALSE(oldRef->IsActiveSelf());  // ...but inactive: its hooks, tweens and routines are over
  world.Step();
  EXPECT_FALSE(oldRef);
  EXPECT_EQ(flow_test::FrameProbe::calls, (std::vector<std::string>{"Level0"}));
  EXPECT_NE(world.LevelObject(), old);
}

// Throws from one handler of one phase.
class FailingHandler : public Corvo::Core::Base {
 public:
  void OnCreate() override {
    Events::BeforeGenerationReset += Corvo::Handler(this, &FailingHandler::Fail);
  }
  void Fail() { throw std::runtime_error("broken subscriber"); }
};

TEST_F(LevelCycle, AnExceptionInOnePhaseIsLoggedAndTheLaterPhasesStillRun) {
  engine::SceneObject::Create("Broken")->Add<FailingHandler>();
  world.Reset();
  EXPECT_TRUE(engine::Log::Contains("BeforeGenerationReset failed: broken subscriber"));
  std::vector<std::string> after(EventRecorder::events.begin(), EventRecorder::events.end());
  // The recorder's own BeforeGenerationReset handler is older, so the throw skipped it; every
  // later phase ran.
  EXPECT_EQ(after, (std::vector<std::string>{"BeforeDataReinitializationReset", "Generation", "AfterGenerationPreReset",
                                             "AfterGenerationReset", "AfterGenerationPostReset"}));
  EXPECT_EQ(LevelName(), "Level0");
}

class FailingAdvance : public Corvo::Core::Base {
 public:
  static inline bool fail = true;
  void OnCreate() override { Events::RequestLevelIncrease += Corvo::Handler(this, &FailingAdvance::Fail); }
  void Fail() {
    if (fail) throw std::runtime_error("analytics counters unavailable");
  }
};

TEST_F(LevelCycle, AnAdvanceWhoseHandlersFailIsRolledBackAndTriedAgain) {
  world.Reset();
  world.Step();
  Events::RequestSave.Call();
  const std::string savedHashes = engine::Prefs::GetString(PrefsKeys::SaveHashes);
  world.UnlockFinish();
  // Subscribed last, so it runs first and the level manager and save manager never see the raise;
  // whatever was written before it is rolled back with the win marker.
  FailingAdvance::fail = true;
  engine::SceneObject::Create("Analytics")->Add<FailingAdvance>();
  world.Reset();
  EXPECT_TRUE(engine::Log::Contains("RequestLevelIncrease failed"));
  EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::LevelIncrease), 1);
  EXPECT_FALSE(engine::Prefs::Contains(PrefsKeys::Level));
  EXPECT_EQ(engine::Prefs::GetString(PrefsKeys::SaveHashes), savedHashes);
  EXPECT_EQ(LevelName(), "Level0");  // the reset went on with the same level

  FailingAdvance::fail = false;
  world.Reset();
  EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::Level), 1);
  EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::LevelIncrease, -1), 0);
  EXPECT_EQ(LevelName(), "Level1");
}

TEST_F(LevelCycle, ANegativeStoredCounterReadsAsLevelOne) {
  world.Stop();
  engine::Prefs::SetInt(PrefsKeys::Level, -7);
  world.Start();
  EXPECT_TRUE(engine::Log::Contains("\"level\" is -7"));
  world.Reset();
  EXPECT_EQ(LevelsManager::GetLevel(), 1);
  EXPECT_EQ(LevelName(), "Level0");
  world.UnlockFinish();
  world.Reset();
  EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::Level), 1);
  EXPECT_EQ(LevelName(), "Level1");
}

// Content that validate rejects still runs: the game clamps or skips.
TEST(LevelContentRules, ValidateNamesTheFieldAndTheRunningGameClamps) {
  {
    FlowWorld world({.levels = 3, .loopFrom = 5});
    EXPECT_FALSE(world.loaded());
    EXPECT_NE(world.errors().find("/fields/levelSettings/loopLevelsFromLevel: loopLevelsFromLevel is 5"),
              std::string::npos)
        << world.errors();
    world.Start();
    EXPECT_TRUE(engine::Log::Contains("looping from level 3"));
    engine::Prefs::SetInt(PrefsKeys::Level, 4);  // level 5
    world.Reset();
    EXPECT_EQ(world.LevelObject()->name(), "Level2");
  }
  {
    FlowWorld world({.levels = 0, .loopFrom = 1});
    EXPECT_FALSE(world.loaded());
    EXPECT_NE(world.errors().find("/fields/levelSettings/levels: the level list is empty"), std::string::npos)
        << world.errors();
    world.Start();
    world.Reset();
    EXPECT_EQ(world.LevelObject(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("GenerationManager: no level to generate"));
    EXPECT_EQ(EventRecorder::Count("AfterGenerationPostReset"), 1);
    world.Step(3);
  }
}

}  // namespace
