// The analytics events of a game run, read back as the program writes them: the headless game on
// the project's content, the JSON-lines sink writing to a file of the test's own with a fixed
// clock, and the level cycle driven through the real pointer dispatch.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analytics/events/analytics_manager_pelagon_games.h"
#include "core/events/events.h"
#include "engine/analytics/json_lines_analytics_sink.h"
#include "engine/json/json_record.h"
#include "engine/log/log.h"
#include "engine/content/content.h"
#include "engine/content/template.h"
#include "engine/scene/transform.h"
#include "game/economy/coins/coins_manager.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/save/records/place_saveables.h"
#include "game/level/game_manager.h"
#include "game/level/generation_manager.h"
#include "game/level/levels_manager.h"
#include "game/settings/level.h"
#include "support/game_fixture.h"
#include "ui/splash/splash.h"

namespace {

using Corvo::Analytics::AnalyticsManagerPelagonGames;
using Corvo::Analytics::LevelLeftData;
using Lines = std::vector<std::string>;

constexpr std::int64_t kClock = 1798180397123;  // 2026-12-25T06:33:17.123Z

// A whole line as the sink writes it: `event` is the line up to its parameters' closing brace.
std::string L(const std::string& event) { return event + R"(,"timestamp":"2026-12-25T06:33:17.123Z"})"; }

const char* const kStart1 =
    R"({"name":"level_start","parameters":{"level_number":1,"level_name":"level_1","level_count":1,"level_loop":1,"level_type":"normal"})";

class AnalyticsRun : public game_test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    path_ = dir_ / "analytics.jsonl";
    sink_ = std::make_shared<engine::JsonLinesAnalyticsSink>(path_.string(), [] { return kClock; });
    scope_.emplace(sink_);
  }
  void TearDown() override {
    EndRun();
    scope_.reset();
    sink_.reset();
    GameFixture::TearDown();
  }

  // The file as it is now, and as it is once the sink has sent what it holds.
  [[nodiscard]] Lines FileLines() const {
    std::ifstream in(path_);
    Lines lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  [[nodiscard]] Lines SentLines() {
    sink_->SendNow();
    return FileLines();
  }
  // A kill while in the background: no quit notification, the engine simply goes away.
  void Kill() { engine_.reset(); }

  static AnalyticsManagerPelagonGames* Manager() { return AnalyticsManagerPelagonGames::GetInstance(); }
  static Brightfold::CoinsManager* Coins() { return Brightfold::CoinsManager::GetInstance(); }
  static void SetLevelPrice(int price) { Brightfold::GenerationManager::GetInstance()->GetSpawnedLevel()->price = price; }
  void UnlockFinish() { BuyFinish(); }
  // Starts a run and checks that the scene carries the manager the tests speak to.
  void StartGame() {
    StartRun();
    ASSERT_NE(Manager(), nullptr) << "the game scene has no AnalyticsManagerPelagonGames";
    ASSERT_NE(Coins(), nullptr) << "the game scene has no CoinsManager";
  }

  std::filesystem::path path_;
  std::shared_ptr<engine::JsonLinesAnalyticsSink> sink_;
  std::optional<engine::ScopedAnalyticsSink> scope_;
};

TEST_F(AnalyticsRun, TheFirstPressReportsOneLevelStart) {
  StartGame();
  EXPECT_EQ(SentLines(), Lines{}) << "the reset at the scene load is no restart";
  EXPECT_FALSE(Stored("pelagonLevelStartCount"));
  Tap(JoystickCentre());
  Step();
  Tap(JoystickCentre());
  Step();
  EXPECT_EQ(Count("GameStarted"), 1);
  EXPECT_EQ(SentLines(), Lines{L(kStart1)});
  EXPECT_EQ(StoredInt("pelagonLevelStartCount"), 1);
}

TEST_F(AnalyticsRun, AWinReportsTheTimePlayedAndTheCoinsThenTheNextLevelStarts) {
  StartGame();
  Tap(JoystickCentre());
  StepSeconds(2.5f);
  Coins()->IncreaseCoins(30);
  UnlockFinish();
  const float playedAtWin = Manager()->elapsedTime;
  EXPECT_NEAR(playedAtWin, 2.5f, 2.5f * kFrame);
  const Lines won = {
      L(kStart1),
      L(R"({"name":"level_finish","parameters":{"level_number":1,"level_name":"level_1","level_count":1,"level_loop":1,)"
        R"("level_type":"normal","result":"win","time":2,"progress":100,"continue":0,"soft":30})")};
  EXPECT_EQ(SentLines(), won);
  EXPECT_EQ(StoredText("anal.leave.progress"), R"({"progress":-1,"elapsedTime":0.0})");

  // The time stops at the win; a pause after it stores no leave record and sends nothing new.
  StepSeconds(0.5f);
  EXPECT_EQ(Manager()->elapsedTime, playedAtWin);
  Engine().NotifyPause(true);
  Engine().NotifyPause(false);
  EXPECT_EQ(StoredText("anal.leave.progress"), R"({"progress":-1,"elapsedTime":0.0})");

  // The walk to the finish, the splash and the reset into level 2; its first press is start 2.
  ASSERT_TRUE(StepUntil([&] { return Count("RequestForceReset") >= 2; }, 10.f));
  engine::SceneObject* splash = Find("Game/Canvas/Splash");
  ASSERT_NE(splash, nullptr);
  ASSERT_TRUE(StepUntil([&] { return !splash->Get<Brightfold::UI::Splash>()->IsCovering(); }, 5.f));
  StepSeconds(1.f);  // the splash's closing hide still holds the pointer
  Tap(JoystickCentre());
  Step();
  Lines expected = won;
  expected.push_back(L(
      R"({"name":"level_start","parameters":{"level_number":2,"level_name":"level_2","level_count":2,"level_loop":1,"level_type":"normal"})"));
  EXPECT_EQ(SentLines(), expected);
}

TEST_F(AnalyticsRun, AForceResetWhilePlayingReportsARestart) {
  StartGame();
  Tap(JoystickCentre());
  StepSeconds(3.2f);
  SetLevelPrice(200);
  Coins()->IncreaseCoins(50);
  Corvo::Events::RequestForceReset.Call();
  Corvo::Events::RequestForceReset.Call();  // not started any more: nothing
  Step();
  Tap(JoystickCentre());
  Step();
  EXPECT_EQ(SentLines(),
            (Lines{L(kStart1),
                   L(R"({"name":"level_finish","parameters":{"level_number":1,"level_name":"level_1","level_count":1,"level_loop":1,)"
                     R"("level_type":"normal","result":"restart","time":3,"progress":25,"continue":0,"soft":50})"),
                   L(R"({"name":"level_start","parameters":{"level_number":1,"level_name":"level_1","level_count":2,"level_loop":1,"level_type":"normal"})")}));
  EXPECT_EQ(StoredText("anal.leave.progress"), R"({"progress":-1,"elapsedTime":0.0})");
}

TEST_F(AnalyticsRun, ALevelLeftInTheBackgroundIsReportedAtTheNextStart) {
  StartGame();
  Tap(JoystickCentre());
  StepSeconds(75.6f);
  SetLevelPrice(200);
  Coins()->IncreaseCoins(80);  // progress 40

  // Into the background: the leave record is stored and what was reported is sent at once.
  Engine().NotifyPause(true);
  EXPECT_EQ(FileLines(), Lines{L(kStart1)});
  const LevelLeftData left = engine::Json::FromJson<LevelLeftData>(StoredText("anal.leave.progress"));
  EXPECT_EQ(left.progress, 40);
  EXPECT_NEAR(left.elapsedTime, 75.6f, 2.5f * kFrame);
  Kill();

  // The next run reports the abandoned level at its first level load, then clears the record.
  StartGame();
  EXPECT_EQ(SentLines(),
            (Lines{L(kStart1),
                   L(R"({"name":"level_finish","parameters":{"level_number":1,"level_name":"level_1","level_count":1,"level_loop":1,)"
                     R"("level_type":"normal","result":"leave","time":75,"progress":40,"continue":0,"soft":80})")}));
  EXPECT_EQ(StoredText("anal.leave.progress"), R"({"progress":-1,"elapsedTime":0.0})");
  EndRun();
  StartGame();
  EXPECT_EQ(SentLines().size(), 2u) << "reported once";
}

// A level's start reaches the file at once (a phone may kill the game any time after it); other
// events wait in the sink until something sends them, quitting among those.
TEST_F(AnalyticsRun, ALevelStartIsSentAtOnceAndQuittingSendsTheRest) {
  StartGame();
  Tap(JoystickCentre());
  Step();
  EXPECT_EQ(FileLines(), Lines{L(kStart1)});
  Corvo::Events::SoundDisabled.Call();
  EXPECT_EQ(FileLines(), Lines{L(kStart1)}) << "held by the sink until sent";
  EndRun();
  EXPECT_EQ(FileLines(), (Lines{L(kStart1), L(R"({"name":"sound","parameters":{"enabled":"false","level_number":1})")}));
}

// The level cycle lets a press after a win start the game (GameStarted is raised again, after the
// win); that press is no new start of the level: no "level_start", no count.
TEST_F(AnalyticsRun, APressAfterTheWinIsNoNewStart) {
  StartGame();
  UnlockFinish();
  Tap(JoystickCentre());
  Step();
  EXPECT_EQ(RaisedNames({"GameSucceed", "GameStarted"}), (std::vector<std::string>{"GameSucceed", "GameStarted"}));
  EXPECT_EQ(SentLines(),
            Lines{L(R"({"name":"level_finish","parameters":{"level_number":1,"level_name":"level_1","level_count":0,"level_loop":1,)"
                    R"("level_type":"normal","result":"win","time":0,"progress":100,"continue":0,"soft":0})")});
  EXPECT_FALSE(Stored("pelagonLevelStartCount"));
}

TEST_F(AnalyticsRun, SoundSwitchesAreReported) {
  StartGame();
  Corvo::Events::SoundDisabled.Call();
  Corvo::Events::SoundEnabled.Call();
  EXPECT_EQ(SentLines(), (Lines{L(R"({"name":"sound","parameters":{"enabled":"false","level_number":1})"),
                                L(R"({"name":"sound","parameters":{"enabled":"true","level_number":1})")}));
}

TEST_F(AnalyticsRun, UpgradesAndPurchasesAreReportedWithTheLevelAndTheCoins) {
  engine::Prefs::SetInt("level", 12);  // level 13 of 12 templates looping from 7: the second loop
  StartGame();
  Coins()->IncreaseCoins(120);
  Manager()->ReportPlayerUpgrade("capacity", 2);
  Manager()->ReportProductionUpgrade("speed", 1);
  Manager()->ReportProductionUpgrade("capacity", 3);
  Manager()->ReportPlacePurchasedEvent("business_purchased", 4);
  const int loops = Brightfold::LevelsManager::GetLevelLoops();
  ASSERT_EQ(loops, 2) << "the project's level list is expected to loop from level 7 of 12";
  EXPECT_EQ(SentLines(),
            (Lines{L(R"({"name":"player_upgrade","parameters":{"upgrade_type":"capacity","count":2,"level_number":13,"level_loop":2,"soft":120})"),
                   L(R"({"name":"production_upgrade","parameters":{"upgrade_type":"speed","count":1,"level_number":13,"level_loop":2,"soft":120})"),
                   L(R"({"name":"production_upgrade","parameters":{"upgrade_type":"capacity","count":3,"level_number":13,"level_loop":2,"soft":120})"),
                   L(R"({"name":"business_purchased","parameters":{"count":4,"level_number":13,"level_loop":2,"soft":120})")}));
}

TEST_F(AnalyticsRun, ProgressIsTheShareOfTheLevelsPrice) {
  StartGame();
  Tap(JoystickCentre());
  Step();
  struct Case {
    int price;
    int coins;
    int progress;
    bool error;  // a price that cannot be divided by is reported
  };
  const Case cases[] = {
      {200, 50, 25, false},   {200, 1000, 100, false}, {200, -10, 0, false},  {200, 0, 0, false},
      {200, 57, 28, false},   {200, 1, 0, false},      {200, 3, 2, false},    {200, 5, 2, false},  // halves to even
      {200, 7, 4, false},     {0, 50, 0, true},        {-5, 50, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "price " << c.price << ", coins " << c.coins);
    SetLevelPrice(c.price);
    engine::Prefs::SetInt("coins", c.coins);
    engine::Log::Clear();
    EXPECT_EQ(Manager()->GetLevelProgress(), c.progress);
    EXPECT_EQ(engine::Log::Contains("has the price " + std::to_string(c.price) + "; progress needs a positive price"),
              c.error);
  }
  UnlockFinish();
  EXPECT_EQ(Manager()->GetLevelProgress(), 100) << "a won level is complete whatever the coins";
}

// A leave record found at the first level load: what it reports, whatever the stored text holds.
TEST_F(AnalyticsRun, StoredLeaveRecords) {
  struct Case {
    const char* stored;
    const char* reported;  // the parameters after "result":"leave", or nullptr for no report
    bool error;
  };
  const Case cases[] = {
      {R"({"progress":40,"elapsedTime":75.6})", R"("time":75,"progress":40)", false},
      {R"({"progress":10,"elapsedTime":-3.7})", R"("time":-3,"progress":10)", false},
      {R"({"progress":10,"elapsedTime":1e30})", R"("time":2147483647,"progress":10)", false},
      {R"({"progress":10,"elapsedTime":-1e30})", R"("time":-2147483648,"progress":10)", false},
      {R"({"progress":-1,"elapsedTime":12})", nullptr, false},
      {R"({})", nullptr, false},
      {R"({"progress":"x"})", nullptr, true},
      {"not json", nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::Prefs::SetString("anal.leave.progress", c.stored);
    const std::size_t before = SentLines().size();
    StartGame();
    const Lines lines = SentLines();
    if (c.reported) {
      ASSERT_EQ(lines.size(), before + 1);
      EXPECT_EQ(lines.back(),
                L(std::string(R"({"name":"level_finish","parameters":{"level_number":1,"level_name":"level_1","level_count":0,"level_loop":1,)"
                              R"("level_type":"normal","result":"leave",)") +
                  c.reported + R"(,"continue":0,"soft":0})"));
      EXPECT_EQ(StoredText("anal.leave.progress"), R"({"progress":-1,"elapsedTime":0.0})");
    } else {
      EXPECT_EQ(lines.size(), before);
    }
    EXPECT_EQ(engine::Log::Contains("the stored \"anal.leave.progress\" is not a leave record"), c.error);
    if (c.error) {
      EXPECT_EQ(StoredText("anal.leave.progress"), c.stored) << "an unreadable record is kept as it was";
    }
    EndRun();
  }
}

TEST_F(AnalyticsRun, TheStartCounterStopsAtTheLargestInt) {
  engine::Prefs::SetInt("pelagonLevelStartCount", INT_MAX);
  StartGame();
  Tap(JoystickCentre());
  Step();
  EXPECT_EQ(StoredInt("pelagonLevelStartCount"), INT_MAX);
  EXPECT_EQ(SentLines(),
            Lines{L(R"({"name":"level_start","parameters":{"level_number":1,"level_name":"level_1","level_count":2147483647,"level_loop":1,"level_type":"normal"})")});
}

// Places bought on a level are numbered among the level's places of their kind, restored ones
// included: level 2 holds a free producer (never bought, so never counted), a charger plot and a
// producer plot; extra producer plots are laid out on free ground.
TEST_F(AnalyticsRun, BoughtPlacesAreNumberedByKindAndARestoredOneCountsOn) {
  engine::Prefs::SetInt("level", 1);
  engine::Prefs::SetInt("coins", 7);
  StartGame();
  Step();
  auto buy = [&](const char* plotName) {
    auto* plot = SpawnedLevel()->transform()->Find(plotName)->sceneObject()->Get<Brightfold::PurchasablePlace>();
    plot->Purchase(plot->GetLeftPriceAmount());
    Step();
  };
  auto buyExtraProducer = [&](float x) {
    engine::SceneObject* o = engine::Content::GetTemplate("plot")->Instantiate(engine::Vector3{x, 0, -10},
                                                                                engine::Quat::identity, SpawnedLevel()->transform());
    auto* plot = o->Get<Brightfold::PurchasablePlace>();
    plot->onPurchasedTemplate = engine::Content::GetTemplate("solar_producer");
    o->Get<Brightfold::PurchasablePlaceSaveable>()->saveHash = "extra" + std::to_string(static_cast<int>(x));
    Step();
    plot->Purchase(plot->GetLeftPriceAmount());
    Step();
  };
  const std::size_t before = SentLines().size();
  buy("ChargerPlot");
  buy("ProducerPlot");
  buyExtraProducer(8);
  const std::string tail = R"(,"level_number":2,"level_loop":1,"soft":7})";
  Lines lines = SentLines();
  ASSERT_EQ(lines.size(), before + 3);
  EXPECT_EQ(lines[before], L(R"({"name":"business_purchased","parameters":{"count":1)" + tail));
  EXPECT_EQ(lines[before + 1], L(R"({"name":"production_purchased","parameters":{"count":1)" + tail));
  EXPECT_EQ(lines[before + 2], L(R"({"name":"production_purchased","parameters":{"count":2)" + tail));

  // Reopened: the two bought plots of the level come back and count (the extra one was no plot of
  // the level); the next producer bought is the level's second, not its fourth.
  EndRun();
  StartGame();
  Step(2);
  const std::size_t reopened = SentLines().size();
  buyExtraProducer(-8);
  lines = SentLines();
  ASSERT_EQ(lines.size(), reopened + 1);
  EXPECT_EQ(lines.back(), L(R"({"name":"production_purchased","parameters":{"count":2)" + tail));
}

}  // namespace
