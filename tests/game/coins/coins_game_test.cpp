// The coin balance in the running game: it persists across runs and level advances, and the
// level's counters follow the game's start.
#include <gtest/gtest.h>

#include "core/events/events.h"
#include "game/economy/coins/coins_manager.h"
#include "support/game_fixture.h"

namespace {

using Brightfold::CoinsManager;

class CoinsRun : public game_test::GameFixture {
 protected:
  void StartGame() {
    StartRun();
    ASSERT_NE(CoinsManager::GetInstance(), nullptr) << "the game scene has no CoinsManager";
  }
};

TEST_F(CoinsRun, TheBalancePersistsAcrossRunsAndLevels) {
  StartGame();
  EXPECT_EQ(CoinsManager::GetInstance()->GetCoinsCount(), 0);
  CoinsManager::GetInstance()->IncreaseCoins(25);
  EXPECT_EQ(StoredInt("coins"), 25);
  EndRun();

  StartGame();
  EXPECT_EQ(CoinsManager::GetInstance()->GetCoinsCount(), 25);
  // Win and let the reset advance to the next level: the erased records leave the balance.
  Tap(JoystickCentre());
  Step();
  BuyFinish();
  ASSERT_TRUE(StepUntil([&] { return Count("RequestLevelIncrease") == 1; }, 10.f));
  EXPECT_EQ(StoredInt("level"), 1);
  EXPECT_EQ(CoinsManager::GetInstance()->GetCoinsCount(), 25);
  EXPECT_EQ(StoredInt("coins"), 25);
}

TEST_F(CoinsRun, TheFirstPressStartsTheLevelsTakings) {
  StartGame();
  CoinsManager* coins = CoinsManager::GetInstance();
  coins->IncreaseCoins(5);
  EXPECT_EQ(coins->GetCoinsCountOnLevel(), 5);
  EXPECT_EQ(coins->GetCoinsMultiplierOnLevel(), 0) << "no start yet";
  Tap(JoystickCentre());
  Step();
  ASSERT_EQ(Count("GameStarted"), 1);
  EXPECT_EQ(coins->GetCoinsCountOnLevel(), 0);
  EXPECT_EQ(coins->GetCoinsMultiplierOnLevel(), 1);
  coins->IncreaseCoins(7);
  coins->MultiplyCoinsOnLevel(2);
  EXPECT_EQ(coins->GetCoinsCount(), 19);
  EXPECT_EQ(coins->GetCoinsCountOnLevelWithoutMultiplier(), 7);
  EXPECT_EQ(RaisedNames({"CoinsCountIncreased", "CoinsCountChanged"}),
            (std::vector<std::string>{"CoinsCountIncreased", "CoinsCountChanged", "CoinsCountIncreased",
                                      "CoinsCountChanged", "CoinsCountIncreased", "CoinsCountChanged"}));
}

}  // namespace
