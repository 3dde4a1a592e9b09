// The Ferris wheel on its own spend place and conveyor: batteries handed over fly to the belt, each
// belt step turns the wheel by one share of a cabin spacing, a full batch pays coins into the coin
// pile one by one, and coins that find the pile full are not made.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/pool/pools_manager.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"
#include "game/items/battery_consumable.h"
#include "game/items/items_world.h"
#include "game/items/soft_currency_consumable.h"
#include "game/production/ferris_wheel.h"
#include "game/production/production_place.h"
#include "game/spending/conveyor_consume_spent_helper.h"
#include "game/spending/spend_place.h"

namespace {

using Brightfold::FerrisWheel;
using Brightfold::ProductionPlace;
using Brightfold::SpendPlace;
using Corvo::Pool::PoolsManager;

class Wheel : public items_test::ItemsWorld {
 protected:
  void SpawnWheel() {
    root = Spawn("test_wheel");
    wheel = root->Get<FerrisWheel>();
    spend = root->Get<SpendPlace>();
    coins = root->transform()->Find("CoinPile")->sceneObject()->Get<ProductionPlace>();
  }
  // Hands one battery from the pools to the ride's spend place, as the carried stack does.
  bool StepUntil(const std::function<bool()>& done, float maxSeconds) {
    for (int i = 0; i < static_cast<int>(maxSeconds / kFrame + 0.5f); ++i) {
      Step();
      if (done()) return true;
    }
    return false;
  }
  void HandOverBattery() { spend->AddConsumable(PoolsManager::RetrieveElement<Brightfold::BatteryConsumable>()); }
  float WheelAngle() const { return root->transform()->Find("Wheel")->localEulerAngles().z; }
  static std::size_t CoinsOut() { return PoolsManager::FindPool<Brightfold::SoftCurrencyConsumable>()->activeCount(); }
  bool CabinsLevel() const {
    for (const auto& cabin : wheel->cabins)
      if (!engine::Quat::Approximately(cabin->rotation(), engine::Quat::identity)) return false;
    return true;
  }

  engine::SceneObject* root = nullptr;
  FerrisWheel* wheel = nullptr;
  SpendPlace* spend = nullptr;
  ProductionPlace* coins = nullptr;
};

TEST_F(Wheel, CycleTurnsTheWheelAndPaysWhatThePileHolds) {
  SpawnWheel();
  EXPECT_EQ(coins->GetCapacity(), 3) << "the coin pile gets its slots at the wheel's creation";
  Step();
  EXPECT_EQ(root->Get<Brightfold::ConveyorConsumeSpentHelper>()->GetNeededConsumeCount(), 2);
  EXPECT_FLOAT_EQ(wheel->GetStepAngle(), 45.f) << "360 / (4 cabins x 2 batteries)";

  // Two batteries fly 0.3 s to the belt; the first landing starts a 0.5 s belt step and a 45 degree turn.
  HandOverBattery();
  HandOverBattery();
  ASSERT_TRUE(StepUntil([&] { return spend->GetConsumablesCount() == 2; }, 1.f));
  EXPECT_NEAR(static_cast<float>(engine::Time::time()), 0.3f, 2 * kFrame);
  StepSeconds(0.25f);
  EXPECT_NEAR(WheelAngle(), 22.5f, 4.f) << "half way through the first step";
  EXPECT_TRUE(CabinsLevel());
  ASSERT_TRUE(StepUntil([&] { return spend->GetConsumablesCount() == 1; }, 1.f));
  EXPECT_NEAR(WheelAngle(), 45.f, 2.f) << "the first battery is used up at the end of its step";
  EXPECT_EQ(CoinsOut(), 0u);

  // The second step ends the batch: 5 coins 0.2 s apart, but the pile has 3 slots.
  ASSERT_TRUE(StepUntil([&] { return coins->GetReservedCount() == 1; }, 1.f));
  const float paidAt = static_cast<float>(engine::Time::time());
  EXPECT_NEAR(paidAt, 0.3f + 1.f, 5 * kFrame);
  EXPECT_NEAR(WheelAngle(), 90.f, 0.5f);
  EXPECT_TRUE(CabinsLevel());
  EXPECT_EQ(spend->GetConsumablesCount(), 0);
  std::vector<float> next;
  for (int i = 0; i < 72; ++i) {
    const int before = coins->GetReservedCount();
    Step();
    if (coins->GetReservedCount() > before) next.push_back(static_cast<float>(engine::Time::time()) - paidAt);
  }
  ASSERT_EQ(next.size(), 2u) << "coins 2 and 3; coins 4 and 5 find the pile full";
  EXPECT_NEAR(next[0], 0.2f, 1.5f * kFrame);
  EXPECT_NEAR(next[1], 0.4f, 1.5f * kFrame);
  EXPECT_TRUE(coins->IsFull());
  EXPECT_EQ(coins->GetConsumablesCount(), 3);
  EXPECT_EQ(CoinsOut(), 3u) << "the two coins that found the pile full were never made";
  EXPECT_EQ(root->Get<Brightfold::ConveyorConsumeSpentHelper>()->GetNeededConsumeCount(), 2) << "the next batch is asked for";

  // A second batch into the full pile pays nothing; a coin picked up makes room for the next payout.
  HandOverBattery();
  HandOverBattery();
  StepSeconds(0.3f + 1.f + 2.f);
  EXPECT_NEAR(WheelAngle(), 180.f, 1.f);
  EXPECT_EQ(CoinsOut(), 3u);
  coins->PopLastConsumable()->OnConsumed();
  HandOverBattery();
  HandOverBattery();
  StepSeconds(0.3f + 1.f + 2.f);
  EXPECT_EQ(coins->GetConsumablesCount(), 3);
  EXPECT_EQ(CoinsOut(), 3u);
  EXPECT_NEAR(WheelAngle(), 270.f, 1.f);
}

TEST_F(Wheel, PayoutReportsItsEndAfterTheLastCoinAndTheAfterDelay) {
  SpawnWheel();
  Step();
  const double start = engine::Time::time();
  double finishedAt = -1;
  wheel->GiveReward([&] { finishedAt = engine::Time::time(); });
  StepSeconds(2.f);
  // 0.5 s after-delay + 5 coins x 0.2 s.
  EXPECT_NEAR(finishedAt - start, 1.5, 1.5 * kFrame);
  EXPECT_EQ(coins->GetReservedCount(), 3);
}

TEST_F(Wheel, CoinPileRestoredBeforeTheFirstFrameFits) {
  SpawnWheel();
  // The coin pile's saved record restores its coins at its first frame, which may come before the
  // wheel's: the slots are already there.
  coins->ForceAddConsumablesToPickUpPoint(3);
  EXPECT_EQ(coins->GetConsumablesCount(), 3);
  EXPECT_TRUE(LoggedErrors("slots were free").empty());
  Step();
  EXPECT_EQ(coins->GetCapacity(), 3);
  EXPECT_EQ(coins->GetConsumablesCount(), 3);
}

TEST_F(Wheel, NoCabinsOrNoBatteriesNeededTurnsNothingAndDividesByNothing) {
  SpawnWheel();
  wheel->cabins.clear();
  EXPECT_FLOAT_EQ(wheel->GetStepAngle(), 0.f);
  Step();
  HandOverBattery();
  StepSeconds(1.f);
  EXPECT_NEAR(WheelAngle(), 0.f, 1e-3f);
  EXPECT_EQ(spend->GetConsumablesCount(), 0) << "the battery is still consumed";

  wheel->cabins = {engine::Ref<engine::Transform>(root->transform()->Find("Wheel/C0"))};
  wheel->neededConsumablesCount = 0;
  EXPECT_FLOAT_EQ(wheel->GetStepAngle(), 0.f);
}

}  // namespace
