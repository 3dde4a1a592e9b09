// The level cycle end to end on the headless game: the project's content, a fresh store, the
// joystick pressed through the real pointer dispatch, time stepped frame by frame.
#include <gtest/gtest.h>

#include "core/events/events.h"
#include "engine/scene/transform.h"
#include "game/economy/purchase/purchasable_place.h"
#include "engine/log/log.h"
#include "game/economy/coins/coins_manager.h"
#include "game/level/game_manager.h"
#include "game/level/levels_manager.h"
#include "game/settings/game_settings.h"
#include "support/game_fixture.h"
#include "ui/splash/splash.h"

namespace {

using engine::Vector3;

class Cycle : public game_test::GameFixture {
 protected:
  // Steps until `name` has been raised `count` times in all; the play time then, or -1.
  float StepUntilRaised(const char* name, int count, float maxSeconds) {
    if (StepUntil([&] { return Count(name) >= count; }, maxSeconds)) return engine::Time::time();
    ADD_FAILURE() << name << " was not raised " << count << " time(s) within " << maxSeconds << " s";
    return -1.f;
  }
  Brightfold::UI::Splash* Splash() const {
    engine::SceneObject* s = Find("Game/Canvas/Splash");
    return s ? s->Get<Brightfold::UI::Splash>() : nullptr;
  }
  engine::Transform* LevelPart(const char* path) const {
    engine::SceneObject* level = SpawnedLevel();
    return level ? level->transform()->Find(path) : nullptr;
  }

};

const std::vector<std::string> kPhases = {
    "SceneLoaded",           "RequestForceReset",      "BeforeDataReinitializationReset",
    "RequestLevelIncrease",  "BeforeGenerationReset",  "Generation",
    "RequestPlayerSpawnPoint", "PlayerTeleported",     "AfterGenerationPreReset",
    "AfterGenerationReset",  "AfterGenerationPostReset"};

TEST_F(Cycle, OneLevelFromSceneLoadToTheNextLevel) {
  // Scene loaded on an empty store: exactly one reset, in the fixed order, with no advance.
  StartRun();
  EXPECT_EQ(RaisedNames(kPhases),
            (std::vector<std::string>{"SceneLoaded", "RequestForceReset", "BeforeDataReinitializationReset",
                                      "BeforeGenerationReset", "Generation", "RequestPlayerSpawnPoint",
                                      "PlayerTeleported", "AfterGenerationPreReset", "AfterGenerationReset",
                                      "AfterGenerationPostReset"}));
  EXPECT_EQ(Brightfold::LevelsManager::GetLevel(), 1);
  EXPECT_EQ(Brightfold::LevelsManager::GetLevelIndex(), 0);
  ASSERT_NE(SpawnedLevel(), nullptr);
  EXPECT_EQ(SpawnedLevel()->name().rfind("level1", 0), 0u) << SpawnedLevel()->name();
  engine::Transform* spawn = LevelPart("SpawnPoint");
  ASSERT_NE(spawn, nullptr);
  ASSERT_NE(CharacterTransform(), nullptr);
  EXPECT_TRUE(engine::Vec3::Approximately(CharacterTransform()->position(), spawn->position()));
  Step();
  EXPECT_EQ(Count("RequestForceReset"), 1) << "no second reset once the scene runs";

  // Two presses: one start.
  Tap(JoystickCentre());
  Step();
  Tap(JoystickCentre());
  Step();
  EXPECT_EQ(Count("GameStarted"), 1);
  EXPECT_TRUE(Brightfold::GameManager::IsGameStarted());

  // Unlocking twice: one win, stored at once. The finish plot paid in full turns into the finish.
  BuyFinish();
  ASSERT_NE(LevelPart("Finish"), nullptr);
  Corvo::Events::PlayerUnlockedFinish.Call();
  EXPECT_EQ(Count("GameSucceed"), 1);
  EXPECT_EQ(StoredInt("inclevel"), 1);
  EXPECT_EQ(StoredInt("level"), 0);

  // The walk to the finish lasts distance / walkToFinishSpeed; the tween starts on the next update.
  const float unlockedAt = engine::Time::time();
  const float distance = engine::Vec3::Distance(CharacterTransform()->position(), LevelPart("Finish/EndPoint")->position());
  const float speed = Brightfold::GameSettings::Get().characterSettings.walkToFinishSpeed;
  const float arrivedAt = StepUntilRaised("PlayerReachedFinish", 1, 10.f);
  EXPECT_NEAR(arrivedAt - unlockedAt, distance / speed, 2.5f * kFrame);
  EXPECT_TRUE(engine::Vec3::Approximately(CharacterTransform()->position(), LevelPart("Finish/EndPoint")->position()));
  EXPECT_EQ(RaisedNames({"PlayerReachedFinish", "ResetAvailable", "RequestReset", "RequestSplash"}),
            (std::vector<std::string>{"PlayerReachedFinish", "ResetAvailable", "RequestReset", "RequestSplash"}));

  // The splash covers for fadeInTime, then the reset runs under it, then it uncovers.
  Brightfold::UI::Splash* splash = Splash();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(splash->IsCovering());
  EXPECT_EQ(Count("RequestForceReset"), 1);
  const float resetAt = StepUntilRaised("RequestForceReset", 2, 5.f);
  EXPECT_NEAR(resetAt - arrivedAt, splash->fadeInTime, 1.5f * kFrame);
  EXPECT_TRUE(engine::Vec3::Approximately(CharacterTransform()->position(), LevelPart("SpawnPoint")->position()))
      << "the reset teleports the character to the new level's spawn point";
  ASSERT_TRUE(StepUntil([&] { return !splash->IsCovering(); }, 5.f));
  EXPECT_NEAR(engine::Time::time() - resetAt, splash->additionalDelay + splash->fadeOutTime, 2.5f * kFrame);

  // The reset advanced: level 2 on template 1, win marker cleared, saved records erased.
  EXPECT_EQ(Count("RequestLevelIncrease"), 1);
  EXPECT_EQ(StoredInt("level"), 1);
  EXPECT_EQ(StoredInt("inclevel"), 0);
  EXPECT_EQ(Brightfold::LevelsManager::GetLevelIndex(), 1);
  ASSERT_NE(SpawnedLevel(), nullptr);
  EXPECT_EQ(SpawnedLevel()->name().rfind("level2", 0), 0u) << SpawnedLevel()->name();
  EXPECT_FALSE(Brightfold::GameManager::IsGameStarted());
  EXPECT_FALSE(Brightfold::GameManager::IsGameSucceed());
}

TEST_F(Cycle, StandingOnTheFinishPlotWithItsPricePaysItAndWinsTheLevel) {
  engine::Prefs::SetInt("coins", 400);
  StartRun();
  const int price = LevelPart("FinishPlot")->sceneObject()->Get<Brightfold::PurchasablePlace>()->GetPrice();
  // Up to the plot's edge first, around the level's coin stack; then onto it.
  ASSERT_TRUE(WalkTo(LevelPart("FinishPlot")->position() + Vector3(0, 0, -3)));
  const int coins = StoredInt("coins");
  ASSERT_TRUE(WalkTo(LevelPart("FinishPlot")->position()));
  ASSERT_GT(StepUntilRaised("GameSucceed", 1, 5.f), 0.f);
  EXPECT_EQ(Count("GameStarted"), 1);
  EXPECT_EQ(Count("PlayerUnlockedFinish"), 1);
  EXPECT_EQ(StoredInt("inclevel"), 1);
  EXPECT_EQ(StoredInt("coins"), coins - price);
  EXPECT_EQ(RaisedNames({"PlacePurchased", "PlaceOncePurchased", "PlayerUnlockedFinish", "GameSucceed"}),
            (std::vector<std::string>{"PlayerUnlockedFinish", "GameSucceed", "PlacePurchased", "PlaceOncePurchased"}))
      << "the finish unlocks as it is created, before the purchase is announced";
}

TEST_F(Cycle, ClosingAfterAWinAdvancesAtTheNextStart) {
  StartRun();
  BuyFinish();
  ASSERT_EQ(StoredInt("inclevel"), 1);
  // A place's record saved during the level.
  engine::Prefs::SetString("sh", R"({"list":["a"]})");
  engine::Prefs::SetString("sd", R"({"list":["{}"]})");
  engine::Prefs::SetInt("coins", 42);
  EndRun();

  StartRun();
  EXPECT_EQ(StoredInt("level"), 1);
  EXPECT_EQ(StoredInt("inclevel"), 0);
  EXPECT_EQ(Count("RequestLevelIncrease"), 1);
  EXPECT_EQ(Brightfold::LevelsManager::GetLevelIndex(), 1);
  EXPECT_EQ(SpawnedLevel()->name().rfind("level2", 0), 0u);
  EXPECT_NE(StoredText("sh"), R"({"list":["a"]})") << "the old level's records are erased";
  EXPECT_NE(StoredText("sd"), R"({"list":["{}"]})");
  EXPECT_EQ(StoredInt("coins"), 42) << "erasing records leaves other keys alone";
}

TEST_F(Cycle, LevelCounterPersistsAndLoopsOverTheTail) {
  // Stored counters from earlier runs: level 3 is the last template, level 4 loops back to the
  // loop start of the project's level list.
  StartRun();
  const int count = Brightfold::LevelsManager::GetLevelsCount();
  const int loopFrom = Brightfold::GameSettings::Get().levelSettings.loopLevelsFromLevel;
  EndRun();
  ASSERT_GE(count, 3);
  for (int stored : {count - 1, count}) {
    engine::Prefs::SetInt("level", stored);
    StartRun();
    const int expected = stored + 1 <= count ? stored : loopFrom - 1;
    EXPECT_EQ(Brightfold::LevelsManager::GetLevelIndex(), expected) << "stored level " << stored;
    EndRun();
  }
}

// Stored values of the wrong kind: read as the default (a float for an int as its integer part),
// one warning naming the key, and the old value kept aside before the game first overwrites it.
TEST_F(Cycle, StoredValuesOfAnotherKindAreWarnedAboutAndKeptBeforeTheyAreOverwritten) {
  engine::Prefs::SetString("level", "abc");
  engine::Prefs::SetFloat("coins", 12.7f);
  StartRun();
  EXPECT_EQ(Brightfold::LevelsManager::GetLevel(), 1);
  EXPECT_EQ(Brightfold::CoinsManager::GetInstance()->GetCoinsCount(), 12);
  EXPECT_TRUE(engine::Log::Contains("preference \"level\"", engine::LogLevel::Warning));
  EXPECT_TRUE(engine::Log::Contains("preference \"coins\"", engine::LogLevel::Warning));
  Brightfold::CoinsManager::GetInstance()->IncreaseCoins(3);
  EXPECT_EQ(StoredInt("coins"), 15);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("coins.unreadable"), 12.7f);
  BuyFinish();
  ASSERT_TRUE(StepUntil([&] { return Count("RequestLevelIncrease") == 1; }, 10.f));
  EXPECT_EQ(StoredInt("level"), 1);
  EXPECT_EQ(StoredText("level.unreadable"), "abc");
}

// Walking straight at the edge of the level's ground for a long while: the level's bounds keep the
// character on the ground.
TEST_F(Cycle, TheCharacterCannotWalkOffTheLevel) {
  StartRun();
  const engine::Vector2 centre = JoystickCentre();
  Press(centre);
  Step();
  MoveTo(centre + engine::Vector2(0, -400));  // down the screen: away from the camera's view, -z
  StepSeconds(15.f);
  const Vector3 at = CharacterTransform()->position();
  EXPECT_GT(at.z, -20.5f);
  EXPECT_LT(at.z, -15.f) << "it walked all the way to the edge";
  EXPECT_NEAR(at.y, 0.f, 0.2f) << "and stands on the ground";
}

}  // namespace
