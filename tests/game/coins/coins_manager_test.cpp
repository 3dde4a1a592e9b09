// CoinsManager on its own: a fresh engine, a temporary store, the manager on one object and a
// recorder of the coin events in raise order.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "core/base/base.h"
#include "core/events/events.h"
#include "engine/engine.h"
#include "engine/prefs/prefs.h"
#include "game/economy/coins/coins_manager.h"

namespace {

using Brightfold::CoinsManager;
using Corvo::Events;
using Corvo::Handler;

class CoinEventsRecorder : public Corvo::Core::Base {
 public:
  std::vector<std::string> raised;
  void OnCreate() override {
    Events::CoinsCountChanged += Handler(this, &CoinEventsRecorder::OnCoinsCountChanged);
    Events::CoinsCountIncreased += Handler(this, &CoinEventsRecorder::OnCoinsCountIncreased);
  }
  void OnCoinsCountChanged() { raised.push_back("Changed"); }
  void OnCoinsCountIncreased(int amount) { raised.push_back("Increased " + std::to_string(amount)); }
};

class Coins : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test_files::FreshTestDirectory("brightfold-coins");
    engine::Prefs::Open((dir_ / "prefs.sqlite3").string());
    engine_ = std::make_unique<engine::Engine>();
    engine::SceneObject* o = engine::SceneObject::Create("Managers");
    coins_ = o->Add<CoinsManager>();
    recorder_ = o->Add<CoinEventsRecorder>();
  }
  void TearDown() override {
    engine_.reset();
    engine::Prefs::Close();
    std::filesystem::remove_all(dir_);
  }
  std::vector<std::string>& Raised() { return recorder_->raised; }

  std::filesystem::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  CoinsManager* coins_ = nullptr;
  CoinEventsRecorder* recorder_ = nullptr;
};

TEST_F(Coins, FreshInstallReadsZeroAndTheManagerIsTheInstance) {
  EXPECT_EQ(CoinsManager::GetInstance(), coins_);
  EXPECT_EQ(coins_->GetCoinsCount(), 0);
  EXPECT_FALSE(engine::Prefs::Contains("coins"));
  EXPECT_TRUE(coins_->IsCoinsEnough(0));
  EXPECT_FALSE(coins_->IsCoinsEnough(1));
  EXPECT_EQ(coins_->GetCoinsMultiplierOnLevel(), 0);
  EXPECT_EQ(coins_->GetCoinsCountOnLevelWithoutMultiplier(), 0) << "0 before the first GameStarted";
}

// One change from a stored balance: the balance after it, the level's net change and the events.
// The arithmetic is wide and saturated, so no change wraps past either end of the int range.
TEST_F(Coins, ChangesOfTheBalance) {
  enum Op { Increase, IncreaseSilently, Decrease, DecreaseSilently };
  struct Case {
    const char* what;
    std::optional<int> stored;  // nullopt: the key is absent
    Op op;
    int count;
    std::optional<int> balance;  // stored afterwards (nullopt: still absent)
    int onLevel;
    std::vector<std::string> raised;
  };
  const Case cases[] = {
      {"increase by 0 writes and raises nothing", std::nullopt, Increase, 0, std::nullopt, 0, {}},
      {"decrease by 0 writes and raises nothing", 7, Decrease, 0, 7, 0, {}},
      {"a silent change of 0 rewrites the balance", std::nullopt, IncreaseSilently, 0, 0, 0, {}},
      {"increase", 10, Increase, 5, 15, 5, {"Increased 5", "Changed"}},
      {"silent increase still raises Increased", 10, IncreaseSilently, 5, 15, 5, {"Increased 5"}},
      {"decrease", 10, Decrease, 5, 5, -5, {"Changed"}},
      {"silent decrease", 10, DecreaseSilently, 5, 5, -5, {}},
      {"a decrease past the balance stores a negative one", 3, Decrease, 5, -2, -5, {"Changed"}},
      {"increase stops at the largest balance", INT_MAX - 2, Increase, 10, INT_MAX, 2, {"Increased 2", "Changed"}},
      {"nothing to add at the largest balance", INT_MAX, Increase, 1, INT_MAX, 0, {"Changed"}},
      {"silent increase at the largest balance", INT_MAX, IncreaseSilently, INT_MAX, INT_MAX, 0, {}},
      {"a negative balance decreases", -5, Decrease, 3, -8, -3, {"Changed"}},
      {"a decrease stops at the smallest balance", INT_MIN + 2, Decrease, 10, INT_MIN, -2, {"Changed"}},
      {"the smallest balance never wraps into coins", INT_MIN, Decrease, INT_MAX, INT_MIN, 0, {"Changed"}},
      {"silent decrease at the smallest balance", INT_MIN, DecreaseSilently, 1, INT_MIN, 0, {}},
      {"a negative balance increases", INT_MIN, Increase, INT_MAX, -1, INT_MAX, {"Increased 2147483647", "Changed"}},
      // Decreasing by a negative count adds; its negation is taken in 64 bits and saturated.
      {"decrease by the smallest int", 0, Decrease, INT_MIN, INT_MAX, INT_MAX, {"Increased 2147483647", "Changed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::RemoveAll();
    if (c.stored) engine::Prefs::SetInt("coins", *c.stored);
    coins_->OnGameStarted();
    Raised().clear();
    switch (c.op) {
      case Increase: coins_->IncreaseCoins(c.count); break;
      case IncreaseSilently: coins_->IncreaseCoinsWithoutNotify(c.count); break;
      case Decrease: coins_->DecreaseCoins(c.count); break;
      case DecreaseSilently: coins_->DecreaseCoinsWithoutNotify(c.count); break;
    }
    EXPECT_EQ(engine::Prefs::Contains("coins"), c.balance.has_value());
    if (c.balance) {
      EXPECT_EQ(engine::Prefs::GetInt("coins", 12345), *c.balance);
      EXPECT_EQ(coins_->GetCoinsCount(), *c.balance);
    }
    EXPECT_EQ(coins_->GetCoinsCountOnLevel(), c.onLevel);
    EXPECT_EQ(Raised(), c.raised);
  }
}

TEST_F(Coins, TheBalanceIsReadFromTheStoreEveryTime) {
  coins_->IncreaseCoins(5);
  engine::Prefs::SetInt("coins", 40);  // e.g. another run of the game wrote it
  EXPECT_EQ(coins_->GetCoinsCount(), 40);
  EXPECT_TRUE(coins_->IsCoinsEnough(40));
  EXPECT_FALSE(coins_->IsCoinsEnough(41));
  coins_->IncreaseCoins(2);
  EXPECT_EQ(engine::Prefs::GetInt("coins"), 42);
}

// After GameStarted, takings and then a multiplier: the extra coins, the level's count, the count
// without the multiplier and the events of the multiply.
TEST_F(Coins, MultiplyingTheLevelsTakings) {
  struct Case {
    const char* what;
    int stored;
    int takings;  // a change made after GameStarted, before the multiply
    int multiplier;
    int balance;
    int onLevel;
    int withoutMultiplier;
    std::vector<std::string> raised;
  };
  const Case cases[] = {
      {"three times", 0, 10, 3, 30, 30, 10, {"Increased 20", "Changed"}},
      {"once adds nothing", 0, 10, 1, 10, 10, 10, {}},
      {"zero times takes the takings back", 0, 10, 0, 0, 0, 0, {"Changed"}},
      {"a purchase's loss is multiplied too", 100, -10, 3, 70, -30, -10, {"Changed"}},
      {"the product stops at the largest balance", 0, 1 << 30, 4, INT_MAX, INT_MAX, INT_MAX / 4,
       {"Increased 1073741823", "Changed"}},
      {"a large multiplier stops at the largest balance", 0, 2, INT_MAX, INT_MAX, INT_MAX, 1,
       {"Increased 2147483645", "Changed"}},
      {"the smallest multiplier stops at the smallest balance", 1000, 2, INT_MIN, INT_MIN, INT_MIN, 1, {"Changed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Prefs::SetInt("coins", c.stored);
    Events::GameStarted.Call();
    EXPECT_EQ(coins_->GetCoinsMultiplierOnLevel(), 1);
    EXPECT_EQ(coins_->GetCoinsCountOnLevel(), 0);
    coins_->IncreaseCoinsUtil(c.takings);
    Raised().clear();
    coins_->MultiplyCoinsOnLevel(c.multiplier);
    EXPECT_EQ(coins_->GetCoinsMultiplierOnLevel(), c.multiplier);
    EXPECT_EQ(coins_->GetCoinsCount(), c.balance);
    EXPECT_EQ(coins_->GetCoinsCountOnLevel(), c.onLevel);
    EXPECT_EQ(coins_->GetCoinsCountOnLevelWithoutMultiplier(), c.withoutMultiplier);
    EXPECT_EQ(Raised(), c.raised);
  }
}

TEST_F(Coins, SilentMultiplyRaisesOnlyIncreased) {
  Events::GameStarted.Call();
  coins_->IncreaseCoinsWithoutNotify(10);
  Raised().clear();
  coins_->MultiplyCoinsOnLevelWithoutNotify(3);
  EXPECT_EQ(coins_->GetCoinsCount(), 30);
  EXPECT_EQ(coins_->GetCoinsCountOnLevel(), 30);
  EXPECT_EQ(Raised(), std::vector<std::string>{"Increased 20"});
}

// The level counters are ints too: their sums saturate, and the smallest takings divided by a
// multiplier of -1 (which does not fit an int) reads as the largest int.
TEST_F(Coins, LevelCountersSaturate) {
  engine::Prefs::SetInt("coins", INT_MIN);
  Events::GameStarted.Call();
  coins_->IncreaseCoins(INT_MAX);  // balance -1, takings INT_MAX
  coins_->IncreaseCoins(5);        // balance 4, takings held at INT_MAX
  EXPECT_EQ(coins_->GetCoinsCount(), 4);
  EXPECT_EQ(coins_->GetCoinsCountOnLevel(), INT_MAX);

  engine::Prefs::SetInt("coins", 0);
  Events::GameStarted.Call();
  coins_->MultiplyCoinsOnLevel(-1);  // no takings yet: nothing changes but the multiplier
  EXPECT_EQ(coins_->GetCoinsMultiplierOnLevel(), -1);
  coins_->DecreaseCoins(INT_MAX);
  coins_->DecreaseCoins(1);
  EXPECT_EQ(coins_->GetCoinsCount(), INT_MIN);
  EXPECT_EQ(coins_->GetCoinsCountOnLevel(), INT_MIN);
  EXPECT_EQ(coins_->GetCoinsCountOnLevelWithoutMultiplier(), INT_MAX);
}

TEST_F(Coins, GameStartedResetsTheLevelCountersNotTheBalance) {
  Events::GameStarted.Call();
  coins_->IncreaseCoins(10);
  coins_->MultiplyCoinsOnLevel(2);
  Events::GameStarted.Call();
  EXPECT_EQ(coins_->GetCoinsCountOnLevel(), 0);
  EXPECT_EQ(coins_->GetCoinsMultiplierOnLevel(), 1);
  EXPECT_EQ(coins_->GetCoinsCount(), 20);
}

TEST_F(Coins, ADestroyedManagerNoLongerListens) {
  engine::Object::DestroyNow(coins_);
  EXPECT_EQ(CoinsManager::GetInstance(), nullptr);
  EXPECT_EQ(Events::GameStarted.SubscriberCount(), 0u);
}

}  // namespace
