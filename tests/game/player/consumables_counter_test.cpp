// The carried-battery counter on the headless game: it counts batteries as they land in the
// stack (not while they fly), reports each change, knows no other kind, and a level reset sets it
// to 0 without a report.
#include <gtest/gtest.h>

#include "core/events/events.h"
#include "engine/scene/transform.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/player/player_consumables_counter.h"
#include "game/production/production_place.h"
#include "support/game_fixture.h"

namespace {

using namespace Brightfold;

class ConsumablesCounter : public game_test::GameFixture {};

TEST_F(ConsumablesCounter, CountsLandedBatteriesAndStartsAgainAtEachLevel) {
  StartRun();
  Character* hero = PlayerManager::GetInstance()->GetCharacter();
  auto* counter = hero->Get<PlayerConsumablesCounter>();
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(counter->GetConsumablesCount(ConsumableType::battery), 0);
  EXPECT_EQ(counter->GetConsumablesCount(ConsumableType::soft), -1);
  auto* producer = SpawnedLevel()->transform()->Find("SolarProducer")->sceneObject()->Get<ProductionPlace>();
  ASSERT_TRUE(StepUntil([&] { return producer->GetConsumablesCount() >= 3; }, 10.f));
  ClearRaised();
  ASSERT_TRUE(WalkTo(producer->transform()->position(), 10.f));
  // Picked up but still flying: the stack has reserved a slot, the counter has not moved.
  CharacterCarryableBagAbility* bag = hero->GetCarryableBagAbility();
  ASSERT_TRUE(StepUntil([&] { return bag->GetConsumablesCount() > counter->GetConsumablesCount(ConsumableType::battery); }, 3.f));
  ASSERT_TRUE(StepUntil([&] { return counter->GetConsumablesCount(ConsumableType::battery) >= 3; }, 5.f));
  const std::vector<std::string> raised = Raised();
  std::vector<std::string> counts;
  for (const std::string& r : raised)
    if (r.rfind("PlayerBatteryConsumablesCountChanged", 0) == 0) counts.push_back(r);
  ASSERT_GE(counts.size(), 3u);
  EXPECT_NE(counts[0].find(" 1 "), std::string::npos) << counts[0];
  EXPECT_NE(counts[2].find(" 3 "), std::string::npos) << counts[2];

  ClearRaised();
  Corvo::Events::RequestForceReset.Call();
  EXPECT_EQ(counter->GetConsumablesCount(ConsumableType::battery), 0);
  EXPECT_EQ(Count("PlayerBatteryConsumablesCountChanged"), 0);
}

}  // namespace
