// The road of a battery on the economy level, end to end on the headless game: the solar
// producer's timer fills its pile, the character picks the batteries up while walking through it,
// unloads them standing at the charger's conveyor, the belt feeds them to the vehicle one step at
// a time while the indicator climbs, the charger pays its coins at their times and swaps the
// vehicle, and the coins the character walks over are credited at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/canvas/text.h"
#include "engine/scene/transform.h"
#include "game/economy/purchase/purchasable_place.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/production/delay_production_place.h"
#include "game/production/production_place.h"
#include "game/settings/game_settings.h"
#include "game/spending/conveyor_consume_spent_helper.h"
#include "game/spending/spend_place.h"
#include "game/spending/vehicle_charger.h"
#include "support/game_fixture.h"

namespace {

using namespace Brightfold;
using engine::Vector3;

class EconomyRoad : public game_test::GameFixture {
 protected:
  void StartOnTheEconomyLevel() {
    engine::Prefs::SetInt("level", 3);  // three levels done: the fourth template, "level4"
    StartRun();
    ASSERT_NE(SpawnedLevel(), nullptr);
    ASSERT_EQ(SpawnedLevel()->name().rfind("level4", 0), 0u) << SpawnedLevel()->name();
    // The charger stands on a plot: bought at once, it is created under the level's root.
    auto* plot = In<PurchasablePlace>("ChargerPlot");
    ASSERT_NE(plot, nullptr);
    plot->Purchase(plot->GetLeftPriceAmount());
  }
  template <class T>
  T* In(const char* path) const {
    engine::Transform* t = SpawnedLevel()->transform()->Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t ? t->sceneObject()->Get<T>() : nullptr;
  }
  Character* Hero() const { return PlayerManager::GetInstance()->GetCharacter(); }
  CharacterCarryableBagAbility* Bag() const { return Hero()->GetCarryableBagAbility(); }
  void PlaceCharacter(const Vector3& at) { CharacterTransform()->SetPosition(at); }
  Vector3 World(const char* path, const Vector3& local = {0, 0, 0}) const {
    return SpawnedLevel()->transform()->Find(path)->TransformPoint(local);
  }
  static float Now() { return engine::Time::time(); }
};

TEST_F(EconomyRoad, FromTheProducersTimerToCoinsInTheBalance) {
  StartOnTheEconomyLevel();
  auto* pile = In<ProductionPlace>("SolarProducer");
  auto* producer = In<DelayProductionPlace>("SolarProducer");
  auto* spend = In<SpendPlace>("vehicle_charger_station");
  auto* belt = In<ConveyorConsumeSpentHelper>("vehicle_charger_station");
  auto* charger = In<VehicleCharger>("vehicle_charger_station");
  auto* coins = In<ProductionPlace>("vehicle_charger_station/CoinPile");
  auto* percent = In<engine::Text>("vehicle_charger_station/Indicator/Canvas/Percent");
  auto* label = In<engine::Text>("vehicle_charger_station/Label/Holder/Canvas/Count");
  ASSERT_TRUE(pile && producer && spend && belt && charger && coins && percent && label);
  const GameSettings& settings = GameSettings::Get();
  const ConsumableInfo& battery = settings.consumablesSettings.GetInfoByType(ConsumableType::battery);
  const ConsumableInfo& soft = settings.consumablesSettings.GetInfoByType(ConsumableType::soft);

  // 1. The producer's timer: one battery per produceDelay, reserved when sent, listed on landing.
  const float delay = producer->GetProduceDelay();
  const float start = Now();
  ASSERT_TRUE(StepUntil([&] { return pile->GetReservedCount() == 1; }, 5.f));
  EXPECT_NEAR(Now() - start, delay, 1.5f * kFrame);
  EXPECT_EQ(pile->GetConsumablesCount(), 0) << "still flying into its slot";
  ASSERT_TRUE(StepUntil([&] { return pile->GetConsumablesCount() == 1; }, 2.f));
  EXPECT_NEAR(Now() - start, delay + battery.moveToPickUpPointTime, 2.5f * kFrame);
  // The pile fills to its capacity, "full" counting the batteries still in flight.
  ASSERT_TRUE(StepUntil([&] { return pile->IsFull(); }, delay * (pile->GetCapacity() + 1)));
  EXPECT_EQ(pile->GetReservedCount(), pile->GetCapacity());
  EXPECT_LT(pile->GetConsumablesCount(), pile->GetCapacity()) << "the last one is still in the air";
  ASSERT_TRUE(StepUntil([&] { return pile->GetConsumablesCount() == pile->GetCapacity(); }, 2.f));
  StepSeconds(delay * 2.f);
  EXPECT_EQ(pile->GetReservedCount(), pile->GetCapacity()) << "a full pile stops its producer";

  // 2. Walking through the pile (the joystick pushed halfway up) takes batteries into the stack.
  PlaceCharacter(World("SolarProducer", {0, 0, -3}));
  const engine::Vector2 centre = JoystickCentre();
  Press(centre);
  Step();
  MoveTo(centre + engine::Vector2(0, 45));
  ASSERT_TRUE(StepUntil([&] { return Bag()->GetConsumablesCount() == 1; }, 3.f));
  EXPECT_TRUE(Hero()->IsRunning()) << "picked up while walking";
  EXPECT_EQ(Bag()->GetLandedCount(), 0) << "the battery hops into its slot first";
  EXPECT_FALSE(pile->IsFull()) << "its slot is free again";
  ASSERT_TRUE(StepUntil([&] { return Bag()->GetLandedCount() == 1; }, 1.f));
  ASSERT_TRUE(StepUntil([&] { return Bag()->GetConsumablesCount() >= 4; }, 3.f)) << "one per pick-up delay";
  Release();
  StepSeconds(0.5f);
  const int carried = Bag()->GetLandedCount();
  ASSERT_GE(carried, 4);
  EXPECT_EQ(Bag()->GetConsumablesCount(), carried);
  EXPECT_LE(carried, Bag()->GetBagCapacity());

  // 3. Standing at the conveyor's end hands the batteries over, one per spend delay.
  ASSERT_EQ(belt->GetNeededConsumeCount(), 4) << "the vehicle waits in the bay";
  PlaceCharacter(World("vehicle_charger_station", {4.6f, 0, 0}));
  ASSERT_TRUE(StepUntil([&] { return spend->GetReservedCount() == 1; }, 2.f));
  EXPECT_EQ(Bag()->GetConsumablesCount(), carried - 1);
  EXPECT_FALSE(Hero()->IsRunning());

  // 4. The belt consumes one battery per step and the indicator climbs by a quarter each time.
  std::vector<std::string> shown;
  std::vector<float> consumedAt, droppedAt;
  int needed = belt->GetNeededConsumeCount();
  int reserved = coins->GetReservedCount();
  // Coins are paid from the last belt step on, so their drops are watched from here.
  auto watchDrops = [&] {
    if (coins->GetReservedCount() > reserved) {
      reserved = coins->GetReservedCount();
      droppedAt.push_back(Now());
    }
  };
  ASSERT_TRUE(StepUntil([&] {
    watchDrops();
    if (shown.empty() || shown.back() != percent->text()) shown.push_back(percent->text());
    if (belt->GetNeededConsumeCount() < needed) {
      needed = belt->GetNeededConsumeCount();
      consumedAt.push_back(Now());
    }
    return needed == 0 && percent->text() == "100%";
  }, 10.f)) << "needed " << needed << ", shown " << percent->text();
  EXPECT_EQ(shown.back(), "100%");
  for (const char* step : {"25%", "50%", "75%"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), step), shown.end()) << step;
  ASSERT_EQ(consumedAt.size(), 4u);
  for (std::size_t i = 1; i < consumedAt.size(); ++i)
    EXPECT_GE(consumedAt[i] - consumedAt[i - 1], 0.3f) << "one belt step at a time";
  EXPECT_EQ(label->text(), std::to_string(spend->GetConsumablesCount()) + "/" + std::to_string(spend->GetCapacity()))
      << "the label shows the landed batteries";

  // 5. Coins dropped one per softRewardDelay, the first at once; then the vehicle is swapped.
  IVehicle* charged = charger->GetVehicle();
  ASSERT_NE(charged, nullptr);
  const float lastBattery = consumedAt.back();
  ASSERT_TRUE(StepUntil([&] {
    watchDrops();
    return static_cast<int>(droppedAt.size()) == charger->softRewardCount;
  }, 5.f));
  for (std::size_t i = 0; i < droppedAt.size(); ++i)
    EXPECT_NEAR(droppedAt[i] - droppedAt[0], charger->softRewardDelay * static_cast<float>(i), 1.5f * kFrame) << i;
  EXPECT_LT(droppedAt[0] - lastBattery, 0.5f);
  ASSERT_TRUE(StepUntil([&] { return charger->GetVehicle() != charged; }, 5.f)) << "the vehicles are swapped";
  EXPECT_NEAR(Now() - lastBattery,
              charger->softRewardAfterDelay + charger->softRewardDelay * static_cast<float>(charger->softRewardCount),
              0.5f);
  ASSERT_TRUE(StepUntil([&] { return coins->GetConsumablesCount() == charger->softRewardCount; }, 2.f))
      << coins->GetConsumablesCount() << " landed, " << coins->GetReservedCount() << " reserved";

  // 6. Walking onto the coin pile credits each coin at once.
  const int before = StoredInt("coins");
  ClearRaised();
  PlaceCharacter(World("vehicle_charger_station/CoinPile"));
  ASSERT_TRUE(StepUntil([&] { return coins->GetConsumablesCount() == 0; }, 5.f));
  StepSeconds(0.5f);
  EXPECT_EQ(StoredInt("coins"), before + charger->softRewardCount * soft.priceValue);
  EXPECT_EQ(Count("CoinsCountIncreased"), charger->softRewardCount);
  EXPECT_EQ(Bag()->GetConsumablesCount(), carried - 4) << "coins are credited, not carried";
}

}  // namespace
