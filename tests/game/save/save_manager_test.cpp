// The save manager: the stored forms of "sh" and "sd", delayed and immediate saves, permanent
// snapshots, hash composition, restoring, damaged stored lists, and a save that is never half
// written even when the process is killed.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/extensions/prefs_x.h"
#include "game/level/flow_world.h"
#include "game/settings/prefs_keys.h"
#include "support/child_process.h"

namespace {

using Brightfold::PrefsKeys;
using Brightfold::SaveManager;
using Corvo::Events;
using flow_test::EventRecorder;
using flow_test::FlowWorld;
using flow_test::RecordSaveable;

class SaveManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.loaded()) << world.errors();
    world.Start();
  }
  // A saveable outside any level; it subscribes on its first frame.
  RecordSaveable* Saveable(const std::string& hash, const std::string& record, const std::string& parent = "") {
    auto* s = engine::SceneObject::Create("Saveable" + parent + "." + hash)->Add<RecordSaveable>();
    s->saveHash = hash;
    s->record = record;
    s->SetParentHash(parent);
    return s;
  }
  static int Saves() { return EventRecorder::Count("RequestTemporarySave"); }
  static std::string Stored(std::string_view key) { return engine::Prefs::GetString(key); }

  FlowWorld world{{.levels = 1, .loopFrom = 1, .saveDelay = 1.f}};
};

TEST_F(SaveManagerTest, TheStoredTextsOfTheExampleLevel) {
  // The place .3 was bought for 100 (a permanent snapshot), 40 was paid into .5, and the spend
  // place .3.0 created by the purchase stands at upgrade level 1.
  RecordSaveable* bought = Saveable("3", R"({"p":true,"a":100})");
  RecordSaveable* paying = Saveable("5", R"({"p":false,"a":40})");
  world.Step();
  RecordSaveable* spend = Saveable("0", R"({"c":1})", ".3");
  world.Step();
  bought->AddToPermanentData();
  EXPECT_EQ(spend->GetSaveHash(), ".3.0");
  EXPECT_EQ(paying->GetSaveHash(), ".5");

  Events::RequestSave.Call();
  EXPECT_EQ(Stored(PrefsKeys::SaveHashes), R"({"list":[".3",".3.0",".5"]})");
  EXPECT_EQ(Stored(PrefsKeys::SaveData), R"({"list":["{\"p\":true,\"a\":100}","{\"c\":1}","{\"p\":false,\"a\":40}"]})");
}

TEST_F(SaveManagerTest, ABurstOfDelayedRequestsSavesOnceAfterTheLast) {
  RecordSaveable* place = Saveable("5", R"({"p":false,"a":10})");
  world.Step();
  for (int paid = 20; paid <= 40; paid += 10) {
    place->record = R"({"p":false,"a":)" + std::to_string(paid) + "}";
    Events::RequestSaveWithDelay.Call();
    world.Step(5);  // 0.1 s between requests
  }
  // The last request came 0.1 s ago: 0.85 s more is still before its second ends.
  world.Step(43);
  EXPECT_EQ(Saves(), 0);
  world.Step(10);  // 1.05 s after the last request
  EXPECT_EQ(Saves(), 1);
  EXPECT_EQ(Stored(PrefsKeys::SaveData), R"({"list":["{\"p\":false,\"a\":40}"]})");
  world.Step(100);
  EXPECT_EQ(Saves(), 1);
}

TEST_F(SaveManagerTest, AnImmediateRequestCancelsThePendingDelayedOne) {
  Saveable("5", R"({"p":false,"a":10})");
  world.Step();
  Events::RequestSaveWithDelay.Call();
  world.Step(25);  // 0.5 s
  Events::RequestSave.Call();
  EXPECT_EQ(Saves(), 1);
  EXPECT_FALSE(world.saveManager->ContainsSequence(SaveManager::SaveWithDelaySequenceId));
  world.Step(150);
  EXPECT_EQ(Saves(), 1);
}

TEST_F(SaveManagerTest, APermanentSnapshotIsKeptAfterChangesAndAfterItsObjectIsGone) {
  RecordSaveable* bought = Saveable("3", R"({"p":true,"a":100})");
  world.Step();
  bought->AddToPermanentData();
  bought->AddToPermanentData();  // once only
  bought->record = R"({"p":true,"a":999})";
  Events::RequestSave.Call();
  EXPECT_EQ(Stored(PrefsKeys::SaveData), R"({"list":["{\"p\":true,\"a\":100}"]})");
  engine::Object::Destroy(bought->sceneObject());
  world.Step();
  Events::RequestSave.Call();
  EXPECT_EQ(Stored(PrefsKeys::SaveHashes), R"({"list":[".3"]})");
  EXPECT_EQ(Stored(PrefsKeys::SaveData), R"({"list":["{\"p\":true,\"a\":100}"]})");
}

TEST_F(SaveManagerTest, HashesComposeFromTheParentPlace) {
  EXPECT_EQ(Saveable("2", "{}")->GetSaveHash(), ".2");
  EXPECT_EQ(Saveable("2", "{}", ".2")->GetSaveHash(), ".2.2");
  EXPECT_EQ(Saveable("0", "{}", ".2.2")->GetSaveHash(), ".2.2.0");
}

TEST_F(SaveManagerTest, ALevelRestoresItsRecordAtTheNextReset) {
  world.Reset();
  world.Step();
  world.Probe()->record = R"({"level":0,"paid":30})";
  Events::RequestSave.Call();
  world.Reset();  // same level again (no win)
  world.Step();
  EXPECT_EQ(world.Probe()->applied, R"({"level":0,"paid":30})");
  EXPECT_EQ(world.Probe()->noDataCount, 0);
}

// Around a reset saves wait for the new level: asked for during the reset they are held until the
// level's first frame has run, then one save is made (at once when an immediate one was asked
// for, else one delayed save); after an erase they are refused until the level is generated.
// The old level, deactivated and waiting for the end of the frame, never hands in a record.
TEST_F(SaveManagerTest, SavesAskedForDuringAResetWaitForTheNewLevelThenSaveOnce) {
  struct Case {
    const char* what;
    bool immediate, delayed;
    int stepsToSave;  // frames after the reset until the save; -1: no save
  };
  const Case cases[] = {
      {"an immediate save", true, false, 1},  // at the end of the level's first frame
      {"a delayed save", false, true, 50},    // saveDelay (1 s, 50 frames) after that
      {"both", true, true, 1},
      {"none", false, false, -1},
  };
  for (const Case& c : cases) {
    world.Start();
    world.Reset();
    world.Step();
    world.Probe()->record = R"({"old":1})";
    Events::RequestSave.Call();
    ASSERT_EQ(Stored(PrefsKeys::SaveData), R"({"list":["{\"old\":1}"]})") << c.what;
    world.Reset();
    EXPECT_EQ(world.saveManager->GetSaveGate(), SaveManager::SaveGate::Holding) << c.what;
    if (c.immediate) Events::RequestSave.Call();
    if (c.delayed) Events::RequestSaveWithDelay.Call();
    EXPECT_EQ(Saves(), 1) << c.what << ": nothing is saved while the level is generated";
    world.Probe()->record = R"({"new":2})";
    const int until = c.stepsToSave < 0 ? 120 : c.stepsToSave;
    for (int i = 0; i < until - 1; ++i) world.Step();
    EXPECT_EQ(Saves(), 1) << c.what;
    world.Step();
    EXPECT_EQ(Saves(), c.stepsToSave < 0 ? 1 : 2) << c.what;
    if (c.stepsToSave >= 0) {
      EXPECT_EQ(Stored(PrefsKeys::SaveData), R"({"list":["{\"new\":2}"]})") << c.what;
    }
    world.Step(100);
    EXPECT_EQ(Saves(), c.stepsToSave < 0 ? 1 : 2) << c.what << ": one save only";
    EXPECT_EQ(world.saveManager->GetSaveGate(), SaveManager::SaveGate::Open) << c.what;
  }
}

TEST_F(SaveManagerTest, AfterAnEraseSavesAreRefusedUntilTheNextLevelIsGenerated) {
  world.Reset();
  world.Step();
  Events::RequestSaveWithDelay.Call();  // pending when the records are erased
  Events::RequestLevelIncrease.Call();
  EXPECT_FALSE(world.saveManager->ContainsSequence(SaveManager::SaveWithDelaySequenceId));
  EXPECT_EQ(world.saveManager->GetSaveGate(), SaveManager::SaveGate::Refusing);
  // A payment or an upgrade of the old level in the meantime writes nothing back.
  Events::RequestSave.Call();
  Events::RequestSaveWithDelay.Call();
  world.Step(80);
  EXPECT_EQ(Saves(), 0);
  EXPECT_EQ(Stored(PrefsKeys::SaveHashes), R"({"list":[]})");
  world.Reset();
  world.Step(2);
  EXPECT_EQ(world.saveManager->GetSaveGate(), SaveManager::SaveGate::Open);
  Events::RequestSave.Call();
  EXPECT_EQ(Saves(), 1);
}

// Damaged stored lists: one error, copies of the texts, pairs up to the shorter list (a repeated
// hash keeps its last record), the level still generated, every other key untouched.
TEST_F(SaveManagerTest, DamagedStoredListsAreReportedKeptAndPairedAsFarAsTheyGo) {
  struct Case {
    const char* what;
    std::string sh, sd;
    std::vector<std::pair<std::string, std::string>> loaded;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"hashes not JSON", "{\"list\":[\".0\"", R"({"list":["{}"]})", {}, "is not a stored list"},
      {"records not a list", R"({"list":[".0"]})", R"({"list":"x"})", {}, "is not a stored list"},
      {"more hashes than records", R"({"list":[".0",".1",".2"]})", R"({"list":["a","b"]})",
       {{".0", "a"}, {".1", "b"}}, "3 hashes but \"sd\" holds 2 records"},
      {"more records than hashes", R"({"list":[".0"]})", R"({"list":["a","b"]})", {{".0", "a"}},
       "1 hashes but \"sd\" holds 2 records"},
      {"a repeated hash", R"({"list":[".0",".1",".0"]})", R"({"list":["a","b","c"]})", {{".0", "c"}, {".1", "b"}},
       "the hash \".0\" is stored more than once"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::SetString(PrefsKeys::SaveHashes, c.sh);
    engine::Prefs::SetString(PrefsKeys::SaveData, c.sd);
    engine::Prefs::SetInt(PrefsKeys::Coins, 250);
    engine::Prefs::SetInt(PrefsKeys::Level, 0);
    engine::Log::Clear();
    EventRecorder::events.clear();

    world.Reset();
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(engine::Log::Contains("SaveManager: the saved records are damaged")) << c.what;
    EXPECT_TRUE(engine::Log::Contains(c.why)) << c.what;
    std::vector<std::pair<std::string, std::string>> loaded(world.saveManager->LoadedLevelData().begin(),
                                                            world.saveManager->LoadedLevelData().end());
    EXPECT_EQ(loaded, c.loaded);
    EXPECT_EQ(Stored(SaveManager::UnreadableSaveHashesKey), c.sh);
    EXPECT_EQ(Stored(SaveManager::UnreadableSaveDataKey), c.sd);
    EXPECT_EQ(Stored(PrefsKeys::SaveHashes), c.sh);  // nothing is rewritten until the next save
    EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::Coins), 250);
    EXPECT_EQ(engine::Prefs::GetInt(PrefsKeys::Level), 0);
    EXPECT_EQ(EventRecorder::Count("Generation"), 1);
    ASSERT_NE(world.LevelObject(), nullptr);
    world.Step();  // the level's saveable restores from what could be paired
  }
  // The next save writes sound lists again.
  Events::RequestSave.Call();
  EXPECT_EQ(Stored(PrefsKeys::SaveHashes), R"({"list":[".0"]})");
}

// {"k":i} records under .i: record k always belongs to hash k.
std::vector<std::string> ListOf(const std::string& text) {
  return nlohmann::json::parse(text).at("list").get<std::vector<std::string>>();
}

TEST(SaveManagerProcess, AKilledSaveNeverLeavesHashesAndRecordsApart) {
  if (!test_process::CanFork()) GTEST_SKIP() << "this platform starts no child processes";
  FlowWorld world({.levels = 1, .loopFrom = 1});
  ASSERT_TRUE(world.loaded()) << world.errors();
  engine::Prefs::Close();  // the child opens its own store; nothing open is shared across fork
  flow_test::TempDir dir;
  const std::string path = (dir.path() / "kill.sqlite3").string();
  int advanced = 0;
  std::size_t previous = 0;
  for (int round = 0; round < 8; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        engine::Log::SetEcho(false);
        engine::Prefs::Open(path);
        engine::Engine engine;
        auto* manager = engine::SceneObject::Create("Save")->Add<SaveManager>();
        std::size_t k = Corvo::Utils::PrefsX::GetList<std::string>(PrefsKeys::SaveHashes, {}).size();
        for (std::size_t i = 0; i < k; ++i)
          manager->AddPermanentData("." + std::to_string(i), "{\"k\":" + std::to_string(i) + "}");
        for (;; ++k) {
          manager->AddPermanentData("." + std::to_string(k), "{\"k\":" + std::to_string(k) + "}");
          manager->SaveData();
        }
      } catch (...) {
        _exit(1);
      }
    }
    int status = 0;
    ASSERT_NO_FATAL_FAILURE(test_process::KillAfterCpuTime(pid, std::chrono::milliseconds(15 + 7 * round), status));
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child stopped by itself";

    engine::PrefsStore store(path);
    const std::vector<std::string> hashes = ListOf(store.GetString(PrefsKeys::SaveHashes, R"({"list":[]})"));
    const std::vector<std::string> records = ListOf(store.GetString(PrefsKeys::SaveData, R"({"list":[]})"));
    ASSERT_EQ(hashes.size(), records.size()) << "round " << round;
    for (std::size_t i = 0; i < hashes.size(); ++i) {
      EXPECT_EQ(hashes[i], "." + std::to_string(i));
      EXPECT_EQ(records[i], "{\"k\":" + std::to_string(i) + "}");
    }
    if (hashes.size() > previous) ++advanced;
    previous = hashes.size();
  }
  EXPECT_GT(advanced, 0) << "the child never completed a save";
}

}  // namespace
