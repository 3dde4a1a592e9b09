// The carried stack: its pick-up cadence, capacity and per-type cooldowns in trigger contact with
// piles, hand-overs into spend places (held back while items fly, topmost matching item first,
// only while standing), and the stack's reset with the character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/base.h"
#include "core/pool/pools_manager.h"
#include "engine/loop/time.h"
#include "engine/object/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/transform.h"
#include "game/economy/coins/coins_manager.h"
#include "game/items/battery_consumable.h"
#include "game/items/battery_conveyor_indexable_position.h"
#include "game/items/character_bag_indexable_position.h"
#include "game/items/iconsumable.h"
#include "game/items/pile_indexable_position.h"
#include "game/player/bag/character_carryable_bag_ability.h"
#include "game/player/character.h"
#include "game/production/production_place.h"
#include "game/spending/spend_place.h"
#include "game/spending/spending_test_world.h"

namespace {

using namespace Brightfold;
using Corvo::Pool::PoolsManager;
using engine::SceneObject;
using engine::Vector3;
using spending_test::Timing;

// Builds a character with a carried stack, piles to take from and spend places to give to, then
// checks how items move between them. Some tests leave the transfers to trigger contact by
// stepping the world; others call the stack's try methods directly, so that one call means at most
// one transfer. MakeCharacter has to run before Carry or Types, because it sets the stack pointer
// they use. Tests that loop over cases return the pooled items and destroy their objects at the
// end of each case, so that no contact or item leaks into the next.
class BagTest : public spending_test::World {
 protected:
  void SetUp() override {
    World::SetUp();
    SceneObject::Create("Coins")->Add<CoinsManager>();
  }

  // The character as the game scene builds it: body, capsule, the stack's anchor and layout, the
  // stack (capacity 5) and the character, standing at the origin.
  Character* MakeCharacter(int capacity = 5) {
    // Built inactive, so the anchor, layout and starting capacity are in place before
    // SetActive(true) brings the components to life.
    SceneObject* go = SceneObject::CreateInactive("Character");
    go->Add<engine::CapsuleCollider>()->SetCenter({0, 1, 0});
    auto* body = go->Add<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetFreezeRotation(true);
    SceneObject* anchor = SceneObject::Create("BagAnchor", go->transform());
    anchor->transform()->SetLocalPosition({0, 1, -0.5f});
    auto* layout = go->Add<CharacterBagIndexablePosition>();
    layout->parent = engine::Ref<engine::Transform>(anchor->transform());
    layout->size = 4;
    layout->offset = 0.5f;
    bag_ = go->Add<CharacterCarryableBagAbility>();
    bag_->startCapacity = capacity;
    character_ = go->Add<Character>();
    go->SetActive(true);
    // The reset is called by hand once the object is active, so every test starts from a character
    // that has been through it.
    character_->OnReset();
    return character_;
  }
  // A pile of `count` landed items of a type whose trigger volume holds the character.
  ProductionPlace* MakePile(ConsumableType type, int count, const Vector3& at = {0, 0, 0}) {
    SceneObject* go = SceneObject::CreateInactive("Pile");
    go->transform()->SetPosition(at);
    auto* box = go->Add<engine::BoxCollider>();
    box->SetIsTrigger(true);
    // The box reaches 2 units to each side, so a pile at x = 0.5 still covers the origin, while
    // one at x = 20 does not touch a character standing there.
    box->SetSize({4, 4, 4});
    if (type == ConsumableType::soft) go->Add<SoftProductionIndexablePosition>();
    else go->Add<BatteryProducationIndexablePosition>();
    auto* pile = go->Add<ProductionPlace>();
    pile->consumableType = type;
    go->SetActive(true);
    // Capacity and item count are set to the same number, so the pile starts full and capacity
    // minus count later tells how many items were taken from it.
    pile->SetCapacity(count);
    pile->ForceAddConsumablesToPickUpPoint(count);
    return pile;
  }
  // A battery spend place (a conveyor layout without belts) whose trigger volume holds the character.
  SpendPlace* MakeSpendPlace(int capacity, float availableDelay = 0.f, bool trigger = true) {
    SceneObject* go = SceneObject::CreateInactive("SpendPlace");
    // Without the trigger no physics step can hand anything over, which leaves the test's own
    // calls as the only cause of a hand-over.
    if (trigger) {
      auto* box = go->Add<engine::BoxCollider>();
      box->SetIsTrigger(true);
      box->SetSize({4, 4, 4});
    }
    go->Add<BatteryConveyorIndexablePosition>()->batteryOffset = 1.f;
    auto* place = go->Add<SpendPlace>();
    place->capacity = capacity;
    place->availableDelay = availableDelay;
    go->SetActive(true);
    return place;
  }
  // Puts items straight into the stack, bottom first, as landed.
  void Carry(const std::vector<ConsumableType>& types) {
    for (ConsumableType type : types) {
      // The cast is unchecked: it relies on the class type looked up for each value naming a class
      // derived from IConsumable.
      auto* item = static_cast<IConsumable*>(PoolsManager::RetrieveElement(GetConsumableClassType(type)));
      // Each item takes the next free slot index, so the order of the list is the order of the
      // stack. This bypasses the pick-up path, and with it the wait between pick-ups.
      item->ForceMoveToCharacterBag(bag_, bag_->PopBagPositionIndex());
    }
  }
  std::vector<ConsumableType> Types() const {
    std::vector<ConsumableType> out;
    for (const auto& c : bag_->GetConsumables()) out.push_back(c->GetConsumableType());
    return out;
  }

  // Both pointers belong to the character made last. Once a case destroys that character they must
  // not be used until MakeCharacter sets them again.
  Character* character_ = nullptr;
  CharacterCarryableBagAbility* bag_ = nullptr;
};

constexpr ConsumableType kBattery = ConsumableType::battery;
constexpr ConsumableType kCoin = ConsumableType::soft;
constexpr ConsumableType kVideo = ConsumableType::soft_video;

// The expected counts follow from the cooldowns: batteries go at about 0, 0.25 and 0.5 s, so 0.7 s
// gives three. In 0.75 s, three batteries and three video coins (0, 0.3 and 0.6 s) make six. With
// two battery piles the count stays at three, where separate cooldowns would give six.
TEST_F(BagTest, PicksUpOneItemPerCooldownOfItsTypeUpToTheCapacity) {
  struct Case {
    const char* name;
    int batteries, batteries2, coins, videos;  // items on each pile (batteries2: a second battery pile)
    int capacity;
    float seconds;
    int carried;  // landed in the stack afterwards
    int credited;
  };
  // Cooldowns: battery 0.25 s, coin 0.1 s, video coin 0.3 s; the first pick-up comes with the
  // first physics steps of contact.
  const Case cases[] = {
      {"batteries: one per 0.25 s", 8, 0, 0, 0, 20, 0.7f, 3, 0},
      {"batteries stop at the capacity", 8, 0, 0, 0, 5, 3.f, 5, 0},
      {"a full stack still takes coins, credited at once", 8, 0, 4, 0, 5, 3.f, 5, 4 * Timing::coinValue},
      {"each type keeps its own cooldown", 8, 0, 0, 8, 20, 0.75f, 6, 0},
      {"two battery piles share one cooldown", 8, 8, 0, 0, 20, 0.7f, 3, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The balance lives in the preference store, not in the character, so it is zeroed here or a
    // case would see the coins credited before it.
    engine::Prefs::SetInt("coins", 0);
    MakeCharacter(k.capacity);
    std::vector<ProductionPlace*> piles;
    if (k.batteries) piles.push_back(MakePile(kBattery, k.batteries));
    if (k.batteries2) piles.push_back(MakePile(kBattery, k.batteries2, {0.5f, 0, 0}));
    if (k.coins) piles.push_back(MakePile(kCoin, k.coins));
    if (k.videos) piles.push_back(MakePile(kVideo, k.videos));
    std::vector<double> batteryPicks;
    int lastCount = 0;
    // Adding 0.5 rounds to the nearest frame; plain truncation could drop a frame when the
    // division lands just below a whole number.
    const int frames = static_cast<int>(k.seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) {
      Step();
      int batteriesTaken = 0;
      for (ProductionPlace* p : piles)
        if (p->GetConsumableType() == kBattery) batteriesTaken += p->GetCapacity() - p->GetConsumablesCount();
      // A rise in the total marks a pick-up. The total spans all battery piles, so the gaps
      // checked below also cover picks that alternate between two piles.
      if (batteriesTaken > lastCount) batteryPicks.push_back(engine::Time::time());
      lastCount = batteriesTaken;
    }
    // Out of every pile's reach, then the last flights land.
    character_->transform()->SetPosition({100, 0, 0});
    StepSeconds(Timing::batteryBagFlight + 0.05f);
    // The landed count leaves out items in flight and the other count includes them, so both agree
    // only once every flight has ended.
    EXPECT_EQ(bag_->GetLandedCount(), k.carried);
    EXPECT_EQ(bag_->GetConsumablesCount(), k.carried);
    EXPECT_EQ(engine::Prefs::GetInt("coins"), k.credited);
    for (std::size_t i = 1; i < batteryPicks.size(); ++i) {
      const double gap = batteryPicks[i] - batteryPicks[i - 1];
      // The small lower tolerance absorbs rounding; the wider upper one allows for a cooldown that
      // ends between two steps and is noticed at the next.
      EXPECT_GE(gap, Timing::batteryPickUpDelay - 1e-3) << "pick-up " << i;
      EXPECT_LE(gap, Timing::batteryPickUpDelay + 0.05) << "pick-up " << i;
    }
    // Items go back to the pool while the stack and piles that hold them still exist; only then
    // are those destroyed.
    PoolsManager::ReturnAllElements();
    engine::Object::DestroyNow(character_->sceneObject());
    for (ProductionPlace* p : piles) engine::Object::DestroyNow(p->sceneObject());
    Step();
  }
}

TEST_F(BagTest, ACapacityLoweredBelowTheItemsCarriedReadsFull) {
  // Mended: fullness was an equality test, so a stack holding more than a lowered capacity went on
  // picking up.
  struct Case {
    int carried;
    int capacity;
    bool full;
  };
  // The row with 5 carried and capacity 3 tells "at least" from "equal to", and the last row makes
  // an empty stack with no room count as full.
  const Case cases[] = {{4, 5, false}, {5, 5, true}, {5, 3, true}, {0, 0, true}};
  for (const Case& k : cases) {
    MakeCharacter(5);
    Carry(std::vector<ConsumableType>(static_cast<std::size_t>(k.carried), kBattery));
    // The capacity changes only after the items are in, which is how the stack comes to hold more
    // than it allows.
    bag_->SetBagCapacity(k.capacity);
    EXPECT_EQ(bag_->IsBagFull(), k.full) << k.carried << " carried, capacity " << k.capacity;
    ProductionPlace* pile = MakePile(kBattery, 3);
    // The world is not stepped in this loop, so the pile's trigger takes nothing and this call
    // alone decides whether 3 or 2 items remain.
    bag_->TryPickUpConsumableFromProducePlace(pile);
    EXPECT_EQ(pile->GetConsumablesCount(), k.full ? 3 : 2) << k.carried << " carried, capacity " << k.capacity;
    PoolsManager::ReturnAllElements();
    engine::Object::DestroyNow(character_->sceneObject());
    engine::Object::DestroyNow(pile->sceneObject());
  }
}

TEST_F(BagTest, HandsOverTheTopmostMatchingItemAndClosesTheGapAtOnce) {
  MakeCharacter(5);
  Carry({kBattery, kVideo, kBattery});
  SpendPlace* place = MakeSpendPlace(10, 0.f, false);
  Step();  // a delay of 0 still ends at the next tween update
  std::vector<IConsumable*> removed;
  struct Recorder {
    std::vector<IConsumable*>* out;
    void On(IConsumable* const& c) { out->push_back(c); }
  } recorder{&removed};
  bag_->onConsumableRemoved += Corvo::Handler<IConsumable*>(&recorder, &Recorder::On);
  // Both items are remembered before any hand-over, because removing one shifts the list and the
  // indices would then name other items.
  IConsumable* top = bag_->GetConsumables()[2].Get();
  IConsumable* video = bag_->GetConsumables()[1].Get();

  bag_->TrySpendConsumableInSpendPlace(place);
  EXPECT_EQ(removed, (std::vector<IConsumable*>{top})) << "the top battery goes first";
  EXPECT_EQ(Types(), (std::vector<ConsumableType>{kBattery, kVideo}));
  EXPECT_EQ(place->GetReservedCount(), 1);
  bag_->TrySpendConsumableInSpendPlace(place);
  EXPECT_EQ(removed.size(), 1u) << "the spend cooldown holds the next one back";
  // With this cooldown over, the remaining battery in slot 0 can go although the video coin lies
  // above it: the search passes over items of other types.
  StepSeconds(Timing::batterySpendDelay + 0.05f);
  bag_->TrySpendConsumableInSpendPlace(place);
  EXPECT_EQ(Types(), (std::vector<ConsumableType>{kVideo}));
  EXPECT_EQ(video->PositionIndex, 0) << "the video coin drops from slot 1 to slot 0";
  EXPECT_TRUE(engine::Vec3::Approximately(video->GetLocalPosition(), bag_->GetIndexablePosition()->GetIndexablePosition(0)))
      << "at once, without a tween";
  EXPECT_EQ(bag_->GetConsumablesCount(), 1);
  // Waiting out the cooldown again makes the item type the only reason left for the next call to
  // do nothing.
  StepSeconds(Timing::batterySpendDelay + 0.05f);
  bag_->TrySpendConsumableInSpendPlace(place);
  EXPECT_EQ(Types(), (std::vector<ConsumableType>{kVideo})) << "nothing of the place's type is left";
}

TEST_F(BagTest, HoldsBackWhileItemsFlyTheCharacterWalksOrThePlaceIsFullOrNotYetAvailable) {
  struct Case {
    const char* name;
    int placeCapacity;
    int alreadySent;      // items already handed to the place and still flying there
    float availableDelay;
    bool flyingIntoStack; // a battery is still on its way into the stack
    bool walking;
    bool handsOver;
  };
  // The first row is the control that hands over; each later row adds a single reason to refuse.
  const Case cases[] = {
      {"standing at a free place", 3, 0, 0.f, false, false, true},
      {"a battery still flying into the stack blocks spending", 3, 0, 0.f, true, false, false},
      {"walking hands over nothing", 3, 0, 0.f, false, true, false},
      {"a place full of items still flying to it", 2, 2, 0.f, false, false, false},
      {"a place in its available delay", 3, 0, 2.f, false, false, false},
  };
  for (const Case& k : cases) {
    MakeCharacter(10);
    Carry({kBattery, kBattery, kBattery});
    SpendPlace* place = MakeSpendPlace(k.placeCapacity, k.availableDelay, false);
    // These items are reserved at the place but have not landed, so 2 sent to a capacity of 2 must
    // already count as full.
    for (int i = 0; i < k.alreadySent; ++i) place->AddConsumable(PoolsManager::RetrieveElement<BatteryConsumable>());
    ProductionPlace* pile = nullptr;
    if (k.flyingIntoStack) {
      // The pile stands out of reach, so only the direct call below picks up: three carried plus
      // one in flight gives a count of 4 with 3 landed.
      pile = MakePile(kBattery, 1, {20, 0, 0});
      bag_->TryPickUpConsumableFromProducePlace(pile);
      ASSERT_EQ(bag_->GetConsumablesCount(), 4) << k.name;
      ASSERT_EQ(bag_->GetLandedCount(), 3) << k.name << ": listed only on landing";
    }
    if (k.walking) character_->SetVertical(1.f);
    // This step also lets an available delay of 0 end, while the delay of 2 s keeps running.
    Step();  // the walk state reads the stick
    // Read after the earlier items were sent, so the difference below counts this one attempt
    // only.
    const int before = place->GetReservedCount();
    bag_->TrySpendConsumableInSpendPlace(place);
    EXPECT_EQ(place->GetReservedCount() - before, k.handsOver ? 1 : 0) << k.name;
    if (k.alreadySent) {
      EXPECT_EQ(place->GetConsumablesCount(), 0) << k.name << ": nothing has landed yet";
    }
    PoolsManager::ReturnAllElements();
    engine::Object::DestroyNow(character_->sceneObject());
    engine::Object::DestroyNow(place->sceneObject());
    if (pile) engine::Object::DestroyNow(pile->sceneObject());
    Step();
  }
}

TEST_F(BagTest, UnloadsWhileStandingInASpendPlaceOnePerSpendCooldown) {
  MakeCharacter(10);
  Carry({kBattery, kBattery, kBattery, kBattery});
  character_->SetVertical(1.f);  // walking into the place
  // This place keeps its trigger, so the hand-overs here come from physics contact and not from
  // calls by the test.
  SpendPlace* place = MakeSpendPlace(10);
  StepSeconds(1.f);
  EXPECT_EQ(place->GetReservedCount(), 0) << "walking through hands over nothing";
  character_->SetVertical(0.05f);  // a run amount of 0.1 or less is standing
  std::vector<double> handovers;
  for (int i = 0; i < 100; ++i) {
    const int before = place->GetReservedCount();
    Step();
    if (place->GetReservedCount() > before) handovers.push_back(engine::Time::time());
  }
  ASSERT_EQ(handovers.size(), 4u);
  // Subtracting 1.0 works because the walk above is the only time that has passed in this test;
  // any step added before it would shift this check.
  EXPECT_LT(handovers[0] - 1.0, 0.05) << "the first goes at the next physics step";
  for (std::size_t i = 1; i < handovers.size(); ++i) {
    EXPECT_GE(handovers[i] - handovers[i - 1], Timing::batterySpendDelay - 1e-3);
    EXPECT_LE(handovers[i] - handovers[i - 1], Timing::batterySpendDelay + 0.05);
  }
  EXPECT_EQ(bag_->GetConsumablesCount(), 0);
}

TEST_F(BagTest, CooldownsAreReadOnceFromTheSettingsPerTypeInValueOrder) {
  MakeCharacter();
  struct Case {
    ConsumableType type;
    float pickUp, spend;
    const char* pickUpId;
    const char* spendId;
  };
  // The row order matters: row i is compared with timeout i, and the number at the end of each id
  // is that same index.
  const Case cases[] = {
      {kVideo, Timing::videoPickUpDelay, Timing::videoSpendDelay, "tm.pk.0", "tm.sp.0"},
      {kCoin, Timing::coinPickUpDelay, 0.1f, "tm.pk.1", "tm.sp.1"},
      {kBattery, Timing::batteryPickUpDelay, Timing::batterySpendDelay, "tm.pk.2", "tm.sp.2"},
  };
  ASSERT_EQ(bag_->consumablePickUpTimeOut->pickUpTimeOuts.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const Case& k = cases[i];
    ConsumableTimeout* pickUp = bag_->consumablePickUpTimeOut->pickUpTimeOuts[i].get();
    ConsumableTimeout* spend = bag_->consumableSpendTimeOut->pickUpTimeOuts[i].get();
    EXPECT_EQ(pickUp->GetConsumableType(), k.type);
    EXPECT_FLOAT_EQ(pickUp->GetDelay(), k.pickUp) << "set after construction, from the settings";
    EXPECT_FLOAT_EQ(spend->GetDelay(), k.spend);
    EXPECT_EQ(pickUp->GetSequenceId(), k.pickUpId);
    EXPECT_EQ(spend->GetSequenceId(), k.spendId);
    bag_->consumablePickUpTimeOut->RunTimeout(k.type);
    EXPECT_TRUE(bag_->ContainsSequence(k.pickUpId));
    // Running the pick-up cooldown must leave the spend cooldown of the same type alone, since the
    // two are kept under separate sequence ids.
    EXPECT_FALSE(bag_->consumableSpendTimeOut->IsTimeoutRunning(k.type));
    StepSeconds(k.pickUp + 0.05f);
    EXPECT_FALSE(bag_->consumablePickUpTimeOut->IsTimeoutRunning(k.type));
  }
}

TEST_F(BagTest, TheCharactersResetEmptiesTheStackAndKeepsItsCooldowns) {
  MakeCharacter();
  EXPECT_EQ(character_->GetCarryableBagAbility(), bag_);
  Carry({kBattery, kVideo});
  // No step follows before the final check, so the cooldown cannot run out by itself; if it were
  // found stopped, the reset would have stopped it.
  bag_->consumablePickUpTimeOut->RunTimeout(kBattery);
  PoolsManager::ReturnAllElements();  // the level reset returns every pooled item first
  character_->OnReset();
  EXPECT_EQ(bag_->GetConsumablesCount(), 0);
  EXPECT_EQ(bag_->GetLandedCount(), 0);
  EXPECT_TRUE(bag_->consumablePickUpTimeOut->IsTimeoutRunning(kBattery)) << "only the character's own sequences die";
}

}  // namespace
