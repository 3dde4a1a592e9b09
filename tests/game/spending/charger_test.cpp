// The vehicle charger's cycle: drive-in, the conveyor feeding the charge with the indicator's
// percentages and sticks, coins dropped at their times onto the coin pile (lost when it is full),
// and the swap of the charged vehicle for a new one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/pool/pools_manager.h"
#include "engine/canvas/graphic.h"
#include "engine/canvas/text.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"
#include "game/items/battery_consumable.h"
#include "game/items/battery_conveyor_indexable_position.h"
#include "game/items/pile_indexable_position.h"
#include "game/production/production_place.h"
#include "game/spending/conveyor_consume_spent_helper.h"
#include "game/spending/spend_place.h"
#include "game/spending/vehicle1.h"
#include "game/spending/vehicle_charge_indicator.h"
#include "game/spending/vehicle_charger.h"
#include "spending_test_world.h"

namespace {

using namespace Brightfold;
using Corvo::Core::Base;
using Corvo::Pool::PoolsManager;
using engine::SceneObject;

// Every Make call overwrites the shared pointers, so text_, sticks_, place_, helper_ and pile_
// belong to whatever was built last. A test that builds a second indicator or charger has to
// finish its checks on the first one before that.
class ChargerTest : public spending_test::World {
 protected:
  // The root stays inactive until its text, colours and sticks are set, so the component becomes
  // active with its fields filled. It has no parent, which means destroying a charger does not
  // destroy its indicator.
  VehicleChargeIndicator* MakeIndicator(int sticks) {
    SceneObject* root = SceneObject::CreateInactive("Indicator");
    text_ = SceneObject::Create("Percent", root->transform())->Add<engine::Text>();
    auto* indicator = root->Add<VehicleChargeIndicator>();
    indicator->progressText = engine::Ref<engine::Text>(text_);
    indicator->from = engine::Color(1, 0, 0, 1);
    indicator->to = engine::Color(0, 0, 1, 1);
    // Dropping the old pointers makes Lit() report the newest indicator alone; otherwise five
    // sticks followed by one would read as six characters.
    sticks_.clear();
    for (int i = 0; i < sticks; ++i) {
      sticks_.push_back(SceneObject::Create("Stick" + std::to_string(i), root->transform())->Add<engine::Image>());
      indicator->sticks.emplace_back(sticks_.back());
    }
    root->SetActive(true);
    return indicator;
  }
  // Which sticks are on, as "11000".
  std::string Lit() const {
    // Reads each stick's own active flag and not its state in the hierarchy, so the result does
    // not depend on whether a parent is active.
    std::string out;
    for (const engine::Image* s : sticks_) out += s->sceneObject()->IsActiveSelf() ? '1' : '0';
    return out;
  }

  // The charger as a level builds it: the conveyor spend place, helper and charger on one object,
  // its indicator, and its coin pile.
  VehicleCharger* MakeCharger(int needed, int count, float delay, float after, int pileCapacity) {
    // Everything is wired below an inactive root and switched on at the end. The pile's own
    // capacity is not set here: the charger carries it as softRewardCapacity, and the cycle test
    // checks that it reaches the pile.
    SceneObject* root = SceneObject::CreateInactive("Charger");
    auto* replay = SceneObject::Create("Replay", root->transform())->Add<Base>();
    auto* carrier = SceneObject::Create("Carrier", root->transform())->Add<Base>();
    place_ = root->Add<SpendPlace>();
    // Ten slots are more than the four batteries a test feeds, so they can all be handed over at
    // once and wait together.
    place_->capacity = 10;
    auto* belt = root->Add<BatteryConveyorIndexablePosition>();
    belt->replayBelt = engine::Ref<Base>(replay);
    belt->parentBelt = engine::Ref<Base>(carrier);
    belt->batteryOffset = 1.f;
    belt->moveTime = kBeltStep;
    helper_ = root->Add<ConveyorConsumeSpentHelper>();
    SceneObject* pileObject = SceneObject::Create("CoinPile", root->transform());
    pileObject->Add<SoftProductionIndexablePosition>();
    pile_ = pileObject->Add<ProductionPlace>();
    pile_->consumableType = ConsumableType::soft;
    auto* charger = root->Add<VehicleCharger>();
    charger->neededConsumablesCount = needed;
    charger->chargeIndicator = engine::Ref<VehicleChargeIndicator>(MakeIndicator(5));
    charger->vehicleType = VehicleType::Vehilce1;
    charger->vehicleOffset = {0, 0, 5};
    charger->softRewardCapacity = pileCapacity;
    charger->softRewardCount = count;
    charger->softRewardDelay = delay;
    charger->softRewardAfterDelay = after;
    charger->softProduction = engine::Ref<ProductionPlace>(pile_);
    root->SetActive(true);
    return charger;
  }
  // Hands over all n batteries without a frame in between, to the place of the charger built last,
  // so MakeCharger has to run first.
  void FeedBatteries(int n) {
    for (int i = 0; i < n; ++i) place_->AddConsumable(PoolsManager::RetrieveElement<BatteryConsumable>());
  }

  // The cycle test samples the text 0.22 s after each battery. With a step of 0.3 s that leaves
  // about 0.08 s before the next battery changes the progress; a step shorter than the tween would
  // let two percentages run into each other.
  static constexpr float kBeltStep = 0.3f;  // longer than the indicator's 0.2 s tween
  engine::Text* text_ = nullptr;
  std::vector<engine::Image*> sticks_;
  SpendPlace* place_ = nullptr;
  ConveyorConsumeSpentHelper* helper_ = nullptr;
  ProductionPlace* pile_ = nullptr;
};

TEST_F(ChargerTest, IndicatorShowsPercentAndLightsSticksAtTheirThresholds) {
  struct Case {
    float progress;
    const char* text;
    const char* lit;  // five sticks: thresholds 0.20, 0.45, 0.70, 0.95 for sticks 1 to 4
  };
  // One indicator runs through all the rows in order, so the fall from 1 to 0.125 also proves that
  // lit sticks go out again. Thresholds are inclusive: 0.2 lights the second stick, while 0.44 is
  // still short of 0.45. Both 0.125 and 0.375 are exact in binary, which makes 12.5 and 37.5 true
  // halves.
  const Case cases[] = {
      {0.f, "0%", "10000"},    {0.2f, "20%", "11000"},  {0.25f, "25%", "11000"}, {0.44f, "44%", "11000"},
      {0.5f, "50%", "11100"},  {0.75f, "75%", "11110"}, {0.95f, "95%", "11111"}, {1.f, "100%", "11111"},
      {0.125f, "12%", "10000"}, {0.375f, "38%", "11000"},  // halves round to even
  };
  VehicleChargeIndicator* indicator = MakeIndicator(5);
  for (const Case& k : cases) {
    indicator->SetProgress(k.progress);
    EXPECT_EQ(Lit(), k.lit) << "at once, at " << k.progress;
    // With red at 0 and blue at 1, the blue channel equals the progress, for example 0.25 at 25 %.
    // The fourth stick is unlit in that row and is still expected to carry the colour.
    const engine::Color expected = engine::Color::Lerp(indicator->from, indicator->to, k.progress);
    EXPECT_NEAR(sticks_[3]->color().b, expected.b, 1e-5f);
    StepSeconds(0.2f);
    EXPECT_EQ(text_->text(), k.text) << "after the 0.2 s tween, at " << k.progress;
  }
  // A single stick is always on and takes the colour.
  VehicleChargeIndicator* one = MakeIndicator(1);
  one->SetProgress(0.5f);
  EXPECT_EQ(Lit(), "1");
  EXPECT_NEAR(sticks_[0]->color().r, 0.5f, 1e-5f);
}

TEST_F(ChargerTest, ACycleChargesPaysCoinsAtTheirTimesAndSwapsTheVehicle) {
  struct Case {
    int pileCapacity;
    int coins;  // on the pile after the reward
  };
  // Only the coin count differs between the rows. The swap is expected at the same moment in both,
  // so a lost coin must not shorten the reward.
  const Case cases[] = {{5, 3}, {2, 2}};  // a full pile loses the third coin
  for (const Case& k : cases) {
    SCOPED_TRACE("coin pile capacity " + std::to_string(k.pileCapacity));
    // N = 4, c = 3, d = 0.5, a = 1.
    VehicleCharger* charger = MakeCharger(4, 3, 0.5f, 1.f, k.pileCapacity);
    EXPECT_EQ(pile_->GetCapacity(), k.pileCapacity) << "the pile's capacity is given at creation";
    FeedBatteries(4);  // they land and wait while the first vehicle drives in
    Step();
    IVehicle* first = charger->GetVehicle();
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->GetPosition().z, 5.f, 1e-4f) << "spawned at the charger's position plus the offset";
    EXPECT_FLOAT_EQ(charger->chargeIndicator->GetScale().x, 0.f) << "the indicator starts hidden";
    EXPECT_EQ(helper_->GetNeededConsumeCount(), 0) << "nothing is charged while the vehicle drives in";

    // The drive-in takes 1 s of physics steps; then the indicator shows 0 % and the belt starts.
    ASSERT_TRUE([&] {
      // The loop ends as soon as the wanted count leaves 0 and gives up after 100 steps, so a
      // vehicle that never arrives fails the test instead of hanging it.
      for (int i = 0; i < 100 && helper_->GetNeededConsumeCount() == 0; ++i) Step();
      return helper_->GetNeededConsumeCount() == 4;
    }()) << "the charge starts once the vehicle has arrived";
    EXPECT_GT(engine::Time::time(), 0.98);
    // From here every frame is watched: each consumed battery (heard after the charger), the
    // percentage shown once its 0.2 s tween is over, the sticks, the coin drops and the swap.
    struct Watch {
      // The handler points at this local object, which lives to the end of the loop body and so
      // outlasts the charger destroyed there.
      ConveyorConsumeSpentHelper* helper;
      std::vector<double> consumedAt;
      void On() { consumedAt.push_back(engine::Time::time()); }
    } watch{helper_, {}};
    helper_->onNeededConsumeCountChanged += Corvo::Handler<>(&watch, &Watch::On);
    std::vector<std::string> shown, lit;
    std::vector<double> drops;
    IVehicle* swappedTo = nullptr;
    double swapAt = -1;
    std::size_t sampled = 0;
    // Taken before the eleven steps below, so that the delay to the first battery is measured from
    // the start of the charge.
    const double started = engine::Time::time();
    Step(11);
    EXPECT_EQ(text_->text(), "0%") << "the charge starts at 0 %";
    EXPECT_EQ(Lit(), "10000");
    for (int i = 0; i < 400; ++i) {
      // A rise in the reserved count marks the moment a coin is dropped, because its slot is taken
      // before it lands. The count is read on both sides of a single step, which gives the drop
      // time to within one step.
      const int before = pile_->GetReservedCount();
      Step();
      const double now = engine::Time::time();
      if (pile_->GetReservedCount() > before) drops.push_back(now);
      // The index sampled names the next battery whose percentage is still to be read. It moves on
      // once per battery, which keeps shown and lit in step with consumedAt.
      if (sampled < watch.consumedAt.size() && now >= watch.consumedAt[sampled] + 0.22) {
        shown.push_back(text_->text());
        lit.push_back(Lit());
        ++sampled;
      }
      if (!swappedTo && charger->GetVehicle() != first) {
        swappedTo = charger->GetVehicle();
        swapAt = now;
      }
    }
    EXPECT_EQ(charger->chargeIndicator->GetScale().x, 1.f) << "shown again for the next vehicle";
    ASSERT_GE(watch.consumedAt.size(), 4u);
    EXPECT_NEAR(watch.consumedAt[0] - started, kBeltStep, 0.05) << "the waiting batteries go one belt step each";
    // Cuts the samples to the four batteries of this charge. If fewer were taken, the empty
    // strings added here make the comparisons below fail cleanly.
    shown.resize(4);
    lit.resize(4);
    EXPECT_EQ(shown, (std::vector<std::string>{"25%", "50%", "75%", "100%"}));
    EXPECT_EQ(lit, (std::vector<std::string>{"11000", "11100", "11110", "11111"}));
    // Times become relative to the fourth battery. Coins are then due at 0, 0.5 and 1.0, and the
    // swap at 1 + 3 · 0.5 = 2.5.
    const double last = watch.consumedAt[3];
    for (double& d : drops) d -= last;
    swapAt -= last;
    ASSERT_EQ(static_cast<int>(drops.size()), k.coins);
    const double expectedDrops[] = {0.0, 0.5, 1.0};
    for (std::size_t i = 0; i < drops.size(); ++i)
      EXPECT_NEAR(drops[i], expectedDrops[i], 0.05) << "coin " << i;
    EXPECT_EQ(pile_->GetConsumablesCount(), k.coins) << "landed on the pile";
    ASSERT_NE(swappedTo, nullptr) << "a new vehicle drives in";
    EXPECT_NEAR(swapAt, 2.5, 0.05) << "a + c·d after the last battery";
    EXPECT_NE(swappedTo, first);
    const auto* pool = PoolsManager::FindPool<Vehicle1>();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->activeCount(), 1u) << "the charged vehicle has driven out and gone back to its pool";
    EXPECT_EQ(helper_->GetNeededConsumeCount(), 4) << "the next charge has started and waits for batteries";
    EXPECT_EQ(text_->text(), "0%");

    // Pooled objects go back before the scene objects are destroyed. The indicator is reached
    // through the charger, so it has to go first.
    PoolsManager::ReturnAllElements();
    engine::Object::DestroyNow(charger->chargeIndicator->sceneObject());
    engine::Object::DestroyNow(charger->sceneObject());
    Step();
  }
}

}  // namespace
