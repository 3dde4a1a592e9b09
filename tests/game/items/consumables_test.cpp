// Consumables and their moves: the class of each kind, flights that report on landing (never
// inside the call), forced moves that report at once, the hop into the carried stack, the slot
// step down in the stack, and the coin that is credited instead of carried.
#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "core/events/events.h"
#include "core/pool/pools_manager.h"
#include "engine/object/scene_object.h"
#include "engine/scene/transform.h"
#include "game/economy/coins/coins_manager.h"
#include "game/items/battery_consumable.h"
#include "game/items/character_bag_indexable_position.h"
#include "game/items/iconsumable.h"
#include "game/items/items_world.h"
#include "game/items/soft_currency_consumable.h"
#include "game/items/video_soft_currency_consumable.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/production/production_place.h"
#include "game/settings/game_settings.h"

namespace {

using Brightfold::BatteryConsumable;
using Brightfold::CharacterCarryableBagAbility;
using Brightfold::ConsumableType;
using Brightfold::IConsumable;
using Corvo::Pool::PoolsManager;
using engine::Vector3;

// The lookup result is compared with typeid, so a row passes only for the exact class, not for a
// base or derived one.
TEST(ConsumableClass, EachKindHasItsItemClass) {
  struct Row {
    ConsumableType type;
    std::type_index cls;
  };
  const std::vector<Row> rows = {{ConsumableType::soft_video, typeid(Brightfold::VideoSoftCurrencyConsumable)},
                                 {ConsumableType::soft, typeid(Brightfold::SoftCurrencyConsumable)},
                                 {ConsumableType::battery, typeid(BatteryConsumable)}};
  for (const Row& r : rows) EXPECT_EQ(Brightfold::GetConsumableClassType(r.type), r.cls) << static_cast<int>(r.type);
  // A plain try block is used because the message is checked along with the exception type: the
  // number passed in has to appear in the text. The failure line is reached only when the lookup
  // returns normally.
  try {
    (void)Brightfold::GetConsumableClassType(static_cast<ConsumableType>(7));
    ADD_FAILURE() << "no class for 7";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Not found class type of 7");
  }
}

// Gives each test a character with a bag whose slots stack upwards from the anchor. Items are
// driven by hand through PickUp or a forced move, so a test decides which slot is taken and when
// time advances.
class Moves : public items_test::ItemsWorld {
 protected:
  void SetUp() override {
    ItemsWorld::SetUp();
    // Created inactive and switched on last, so the layout and the bag already have their anchor,
    // spacing and capacity when they become active.
    engine::SceneObject* character = engine::SceneObject::CreateInactive("Character");
    character->transform()->SetPosition({0, 0, 5});
    anchor = engine::SceneObject::Create("Back", character->transform())->transform();
    auto* layout = character->Add<Brightfold::CharacterBagIndexablePosition>();
    layout->parent = anchor;
    layout->size = 4;
    // Slot n sits at local y = n * 0.5: slot 1 at 0.5, slot 3 at 1.5. The positions expected in
    // the tests follow from this.
    layout->offset = 0.5f;
    layout->scale = 1.f;
    bag = character->Add<CharacterCarryableBagAbility>();
    bag->startCapacity = 5;
    character->SetActive(true);
  }
  // A battery from the pools, standing at `at`.
  static BatteryConsumable* Battery(const Vector3& at = {0, 0, 0}) {
    auto* b = PoolsManager::RetrieveElement<BatteryConsumable>();
    b->SetPosition(at);
    return b;
  }
  // Sends an item into the stack's next slot, as the stack does when it picks one up.
  void PickUp(IConsumable* item) { item->MoveToCharacterBag(bag, bag->PopBagPositionIndex()); }
  // Counts landed items only. The bag's GetConsumablesCount also includes slots reserved for items
  // in flight, so the two differ during a flight.
  [[nodiscard]] int Landed() const { return static_cast<int>(bag->GetConsumables().size()); }

  engine::Transform* anchor = nullptr;
  CharacterCarryableBagAbility* bag = nullptr;
};

TEST_F(Moves, FlightIntoTheStackHopsAndReportsOnLanding) {
  BatteryConsumable* b = Battery({0, 0, 0});
  PickUp(b);
  EXPECT_EQ(b->PositionIndex, 0);
  EXPECT_EQ(b->transform()->parent(), anchor) << "re-parented at once, keeping its world position";
  EXPECT_TRUE(engine::Vec3::Approximately(b->GetPosition(), {0, 0, 0}));
  EXPECT_EQ(Landed(), 0);
  EXPECT_EQ(bag->GetConsumablesCount(), 1) << "the slot is reserved while it flies";

  // 0.25 s flight: the local y peaks 0.2 above the slot at 70 % of it, then settles.
  float peak = -1.f;
  // At 60 frames a second 14 frames are about 0.233 s, just short of the 0.25 s flight; the two
  // steps after the loop bring it to about 0.267 s, past the landing. The peak at 0.175 s falls
  // between frames 10 and 11, hence the tolerance on its height.
  for (int i = 0; i < 14; ++i) {
    Step();
    peak = std::max(peak, b->GetLocalPositionY());
    EXPECT_EQ(Landed(), 0) << "frame " << i;
  }
  EXPECT_NEAR(peak, 0.2f, 0.03f);
  Step(2);
  EXPECT_EQ(Landed(), 1);
  // Local zero is slot 0 at the anchor, not the world origin where the flight began.
  EXPECT_TRUE(engine::Vec3::Approximately(b->GetLocalPosition(), {0, 0, 0}));
  EXPECT_TRUE(engine::Quat::Approximately(b->GetLocalRotation(), engine::Quat::Euler(30, 180, 0)));
}

TEST_F(Moves, ZeroTimeFlightReportsOnTheNextUpdateForcedMovesAtOnce) {
  // Entry 2 is the battery in the test settings' list.
  Brightfold::GameSettings::Get().consumablesSettings.consumables[2].moveToCharacterBagTime = 0.f;
  BatteryConsumable* b = Battery();
  PickUp(b);
  EXPECT_EQ(Landed(), 0) << "not during the call";
  Step();
  EXPECT_EQ(Landed(), 1);
  // The settings are loaded once for the whole suite, so the flight time has to be put back for
  // the tests that follow. The checks above are EXPECTs, which carry on after a failure; an ASSERT
  // there could skip this line.
  Brightfold::GameSettings::Get().consumablesSettings.consumables[2].moveToCharacterBagTime = 0.25f;

  BatteryConsumable* forced = Battery({3, 3, 3});
  // Slot 0 is held by the first battery, so this one gets slot 1, at local y 0.5.
  forced->ForceMoveToCharacterBag(bag, bag->PopBagPositionIndex());
  EXPECT_EQ(Landed(), 2) << "a forced move reports within the call";
  EXPECT_TRUE(engine::Vec3::Approximately(forced->GetLocalPosition(), {0, 0.5f, 0}));
  EXPECT_FLOAT_EQ(forced->GetScale().x, 1.f);
}

TEST_F(Moves, StepDownInTheStackIsImmediate) {
  BatteryConsumable* b = Battery();
  // Reserves slots 0 to 2 without putting items in them, so the battery lands in slot 3 and has a
  // free step below it.
  for (int i = 0; i < 3; ++i) bag->PopBagPositionIndex();
  b->ForceMoveToCharacterBag(bag, bag->PopBagPositionIndex());
  ASSERT_EQ(b->PositionIndex, 3);
  EXPECT_TRUE(engine::Vec3::Approximately(b->GetLocalPosition(), {0, 1.5f, 0}));
  // No frame is stepped after this call, so the new index and the drop from 1.5 to 1.0 must both
  // be done when it returns.
  b->DecrementPositionHashInCharacterBag(bag);
  EXPECT_EQ(b->PositionIndex, 2);
  EXPECT_TRUE(engine::Vec3::Approximately(b->GetLocalPosition(), {0, 1.f, 0}));
  EXPECT_FALSE(b->IsAnySequenceRunning());
}

TEST_F(Moves, CoinIsCreditedInsteadOfCarriedEvenWithAFullStack) {
  auto* coins = AddCoinsManager();
  std::vector<std::string> raised;
  struct Probe : Corvo::Core::Base {
    std::vector<std::string>* out = nullptr;
    void OnAnimation(engine::Vector3 at, int count) {
      // Records the whole part of x and the coin count, so a coin picked up at x = 4 gives "4,1".
      out->push_back(std::to_string(static_cast<int>(at.x)) + "," + std::to_string(count));
    }
    void OnCoins() { out->push_back("CoinsCountChanged"); }
  };
  auto* probe = engine::SceneObject::Create("Probe")->Add<Probe>();
  // Set before the handlers are subscribed, since both write through this pointer.
  probe->out = &raised;
  Corvo::Events::RequestCoinPickUpAnimation += Corvo::Handler(probe, &Probe::OnAnimation);
  Corvo::Events::CoinsCountChanged += Corvo::Handler(probe, &Probe::OnCoins);

  bag->SetBagCapacity(0);  // full
  auto* coin = PoolsManager::RetrieveElement<Brightfold::SoftCurrencyConsumable>();
  coin->SetPosition({4, 0, 0});
  // PickUp itself doesn't look at the capacity, so the flag that exempts coins from the full check
  // is tested on its own.
  EXPECT_FALSE(coin->IsNeedToCheckBagFull());
  PickUp(coin);
  // No step has run since PickUp, so the credit happens within the call; priceValue is 1 in the
  // test settings.
  EXPECT_EQ(coins->GetCoinsCount(), 1) << "credited by the soft kind's priceValue";
  EXPECT_EQ(raised, (std::vector<std::string>{"4,1"})) << "the pick-up animation, and no coin broadcast";
  EXPECT_EQ(bag->GetConsumablesCount(), 0) << "the reserved slot is given back";
  EXPECT_FALSE(coin->sceneObject()->IsActiveSelf()) << "back in its pool";
  EXPECT_EQ(PoolsManager::FindPool<Brightfold::SoftCurrencyConsumable>()->activeCount(), 0u);
}

TEST_F(Moves, ConsumedItemGoesBackToItsPool) {
  BatteryConsumable* b = Battery();
  auto* pool = PoolsManager::FindPool<BatteryConsumable>();
  EXPECT_EQ(pool->activeCount(), 1u);
  b->OnConsumed();
  EXPECT_EQ(pool->activeCount(), 0u);
  // The item is kept for reuse: it moves from the active count to the inactive one.
  EXPECT_EQ(pool->inactiveCount(), 1u);
}

}  // namespace
