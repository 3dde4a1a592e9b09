// The timed producer and its two upgrades: one battery per produceDelay while a slot is free, a
// pause when every slot is reserved, resumption on a pick-up or a larger capacity; the power
// upgrade's delay from the next wait, and its model swap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"
#include "game/items/iconsumable.h"
#include "game/items/items_world.h"
#include "game/production/delay_production_place.h"
#include "game/production/production_place.h"
#include "game/production/production_place_capacity_upgrade.h"
#include "game/production/production_place_power_upgrade.h"

namespace {

using Brightfold::DelayProductionPlace;
using Brightfold::ProductionPlace;
using items_test::Times;

class Producers : public items_test::ItemsWorld {
 protected:
  // Steps frame by frame for `seconds` and notes the play time of every new reservation.
  std::vector<float> ReservationTimes(ProductionPlace* place, float seconds) {
    std::vector<float> out;
    int reserved = place->GetReservedCount();
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Step();
      for (; reserved < place->GetReservedCount(); ++reserved) out.push_back(static_cast<float>(engine::Time::time()));
      reserved = place->GetReservedCount();
    }
    return out;
  }
  static void ExpectTimes(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1.5f * kFrame) << "item " << i;
  }
};

TEST_F(Producers, TimerFillsThePileThenWaitsForAFreeSlot) {
  engine::SceneObject* o = Spawn("test_producer");
  auto* place = o->Get<ProductionPlace>();
  EXPECT_EQ(place->GetCapacity(), 3) << "startCapacity is given at creation";
  // One battery per second from the first frame, until the three slots are reserved.
  ExpectTimes(ReservationTimes(place, 5.f), {1.f, 2.f, 3.f});
  EXPECT_TRUE(place->IsFull());
  EXPECT_FALSE(o->Get<DelayProductionPlace>()->ContainsSequence("prd")) << "a full place stops the timer";
  EXPECT_EQ(place->GetConsumablesCount(), 3);

  // Taking the top battery frees slot 2; a new one follows a full delay later into that slot.
  const float takenAt = static_cast<float>(engine::Time::time());
  place->PopLastConsumable();
  ExpectTimes(ReservationTimes(place, 2.f), {takenAt + 1.f});
  StepSeconds(Times::batteryToPile + kFrame);
  ASSERT_NE(place->GetLastConsumable(), nullptr);
  EXPECT_EQ(place->GetLastConsumable()->PositionIndex, 2);
}

TEST_F(Producers, CapacityZeroNeverStartsUntilTheCapacityGrows) {
  engine::SceneObject* o = Spawn("test_producer");
  auto* place = o->Get<ProductionPlace>();
  place->SetCapacity(0);  // as if authored with no slots; the place keeps the 3 free slots it made
  ExpectTimes(ReservationTimes(place, 3.f), {});
  EXPECT_FALSE(o->Get<DelayProductionPlace>()->ContainsSequence("prd"));
  const float raisedAt = static_cast<float>(engine::Time::time());
  place->SetCapacity(2);
  ExpectTimes(ReservationTimes(place, 4.f), {raisedAt + 1.f, raisedAt + 2.f});
}

TEST_F(Producers, CapacityUpgradeResumesProduction) {
  engine::SceneObject* o = Spawn("test_upgraded_producer");
  auto* place = o->Get<ProductionPlace>();
  auto* upgrade = o->Get<Brightfold::ProductionPlaceCapacityUpgrade>();
  ExpectTimes(ReservationTimes(place, 4.f), {1.f, 2.f, 3.f});
  ASSERT_TRUE(place->IsFull());
  const float upgradedAt = static_cast<float>(engine::Time::time());
  upgrade->SetUpgradeIndex(1);
  EXPECT_EQ(place->GetCapacity(), 5);
  EXPECT_EQ(upgrade->GetUpgradeLevelInfo(), "5");
  ExpectTimes(ReservationTimes(place, 3.f), {upgradedAt + 1.f, upgradedAt + 2.f});
  EXPECT_TRUE(place->IsFull());
}

TEST_F(Producers, PowerUpgradeTakesEffectFromTheNextWaitAndSwapsTheModel) {
  engine::SceneObject* o = Spawn("test_upgraded_producer");
  auto* place = o->Get<ProductionPlace>();
  auto* power = o->Get<Brightfold::ProductionPlacePowerUpgrade>();
  o->Get<Brightfold::ProductionPlaceCapacityUpgrade>()->SetUpgradeIndex(2);  // 8 slots: room for every item
  EXPECT_EQ(power->GetUpgradeLevelInfo(), "LEVEL 1");
  ExpectTimes(ReservationTimes(place, 1.5f), {1.f});
  // Half way through the second 1 s wait the delay becomes 0.5 s: that wait still ends at 2 s.
  power->SetUpgradeIndex(1);
  EXPECT_FLOAT_EQ(o->Get<DelayProductionPlace>()->GetProduceDelay(), 0.5f);
  EXPECT_EQ(power->GetUpgradeLevelInfo(), "LEVEL 2");
  ExpectTimes(ReservationTimes(place, 2.1f), {2.f, 2.5f, 3.f, 3.5f});

  Step();  // the old model goes at the end of the frame in which it was replaced
  engine::Transform* model = o->transform()->Find("Model");
  ASSERT_NE(model, nullptr);
  ASSERT_EQ(model->childCount(), 1);
  EXPECT_EQ(model->GetChild(0)->sceneObject()->name().rfind("ModelB", 0), 0u) << model->GetChild(0)->sceneObject()->name();
}

TEST_F(Producers, DisablingStopsTheTimerUntilTheNextChange) {
  engine::SceneObject* o = Spawn("test_producer");
  auto* place = o->Get<ProductionPlace>();
  auto* producer = o->Get<DelayProductionPlace>();
  // The first battery is reserved at 1 s and lands at 1.5 s; the second wait runs from 1 s.
  ExpectTimes(ReservationTimes(place, 1.7f), {1.f});
  ASSERT_EQ(place->GetConsumablesCount(), 1);
  producer->SetEnabled(false);
  producer->SetEnabled(true);
  ExpectTimes(ReservationTimes(place, 2.f), {});  // the killed wait is not restarted by enabling
  const float changedAt = static_cast<float>(engine::Time::time());
  place->PopLastConsumable();  // a count change starts a full wait again
  ExpectTimes(ReservationTimes(place, 1.5f), {changedAt + 1.f});
}

}  // namespace
